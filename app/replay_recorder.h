#pragma once
#include <cstdint>
#include <fstream>
#include <string>

#include "app/game_digest.h"
#include "app/replay_file.h"

namespace engine {
class Application;
}

namespace valdora {

// Writes the game being played to a replay file: the header when it is made (before the
// first scene loads, so the store is as the game found it), then each frame's real frame
// time and input as the game latched it, and the seal when the recording ends. The digest of
// the game's trace goes with every kReplaySumEvery-th frame and the seal.
class ReplayRecorder {
public:
    // Throws ReplayError when the file cannot be written.
    ReplayRecorder(engine::Application& app, const std::string& path, ReplayHeader header);
    ~ReplayRecorder();  // finishes, if finish() was not called
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Seals the file; false when it could not be written completely.
    bool finish();

    // The header of a game about to start in `app`: its seed and settings given, the store
    // read from the application.
    static ReplayHeader headerFor(engine::Application& app, const std::string& scene, const std::string& scenesDir);

private:
    void write(const std::string& line);

    engine::Application& app_;
    std::string path_;
    std::ofstream out_;
    GameDigest digest_;
    uint64_t frames_ = 0;
    uint64_t check_ = kReplayCheckStart;
    bool finished_ = false;
};

}  // namespace valdora
