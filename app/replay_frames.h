#pragma once
#include <cstddef>
#include <string>

#include "app/frame_source.h"
#include "app/game_digest.h"
#include "app/replay_file.h"

namespace engine {
class Application;
}

namespace valdora {

// Plays a recorded game's frames back: each frame's recorded frame time and input, the
// interface's clicks and edits aimed at the very objects they reached when recorded.
class ReplayFrames : public FrameSource {
public:
    ReplayFrames(engine::Application& app, const Replay& replay, std::string file);

    // Throws ReplayError when the game has gone another way than the recorded one: a
    // recorded click or edit finds its object no longer there, or the digest of the game's
    // trace so far differs from the one recorded at that frame or at the end.
    std::optional<double> beginFrame() override;
    void endFrame() override;
    double clock() const override { return clock_; }

    // A new application set up as the recorded one was before its first scene: the store
    // filled as it was (without tracing it, as the recording did not) and the settings.
    static void prepare(engine::Application& app, const ReplayHeader& header);

private:
    engine::Application& app_;
    const Replay& replay_;
    std::string file_;
    GameDigest digest_;
    std::size_t next_ = 0;
    double clock_ = 0.0;
};

}  // namespace valdora
