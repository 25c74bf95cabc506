#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "app/replay_file.h"

namespace engine {
class Application;
}

namespace valdora {

// How a game begins, from a recorded one or afresh: what `run` and `play` share before the
// first scene loads. A replay is read and checked against this build and level data, and
// its game starts from the store and settings it was recorded with; a fresh game keeps its
// records where it is asked to and reads the settings files.
class ReplayStart {
public:
    // `command` ("valdora run") begins what a refused replay tells on `err`.
    ReplayStart(std::string command, std::ostream& err);

    // Reads the replay at `path` for the level data in `scenesDir`; an empty path starts a
    // fresh game. False, having told why, for a replay that cannot be played.
    bool load(const std::string& path, const std::string& scenesDir);
    const Replay* replay() const { return replay_ ? &*replay_ : nullptr; }

    // The preference store to open: a replay plays from the store as it was and keeps
    // nothing; a fresh game uses `asked`, or the default store when none is asked for.
    std::string prefsPath(const std::string& asked) const;
    // Readies a new application before its first scene.
    void prepare(engine::Application& app) const;
    // Tells why a replay was refused, or stopped while playing.
    void refuse(const ReplayError& error) const;

private:
    std::string command_;
    std::ostream& err_;
    std::optional<Replay> replay_;
};

}  // namespace valdora
