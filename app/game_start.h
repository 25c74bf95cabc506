#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "app/output_paths.h"
#include "app/replay_start.h"
#include "app/trace_output.h"

namespace engine {
class Application;
}

namespace valdora {

// What `run` and `play` do before their first frame, in this order: the game set up over the
// level data, the replay read (when one is named), the trace opened, the application made
// and readied, the first scene loaded. Each step that can fail is false once it has failed;
// the caller tells the command's exit code.
class GameStart {
public:
    // `command` ("valdora run") begins what a refused replay tells on `err`.
    GameStart(std::string command, const std::string& scenesDir, std::ostream& err);
    ~GameStart();

    // Before anything is opened: false, having told why, when the store a fresh game would
    // use is no store file (a folder, a device, not an SQLite database), or when one of
    // `files`' outputs is the same file as the store, an input or another output. The store
    // a fresh game would use is protected from the outputs of a replayed one too.
    bool checkFiles(const std::string& prefsPath, bool replaying, OutputPaths files);
    // False, having told why, for a replay that cannot be played; an empty path plays afresh.
    bool loadReplay(const std::string& path);
    const Replay* replay() const { return replay_.replay(); }
    // False when the file cannot be written; the message is the caller's.
    bool openTrace(const std::string& path) { return trace_.open(path); }
    bool traceToStandardOutput() const { return trace_.toStandardOutput(); }
    // False, having told why, when some of the trace could not be written.
    bool finishTrace();

    // A replay fixes the store and the seed; a fresh game keeps its records in `prefsPath`
    // (the default store when empty) and draws from `seed`.
    engine::Application& makeApplication(const std::string& prefsPath, uint64_t seed, bool openUrls = false);
    // False, having told the level-data error, when the scene is refused.
    bool loadScene(const std::string& name);
    // Tells why a replay stopped while playing.
    void refuse(const ReplayError& error) const { replay_.refuse(error); }

    GameSetup& game() { return game_; }
    engine::Application& app() { return *app_; }

private:
    std::string command_;
    std::string scenesDir_;
    std::ostream& err_;
    GameSetup game_;
    ReplayStart replay_;
    TraceOutput trace_;
    std::unique_ptr<engine::Application> app_;
};

}  // namespace valdora
