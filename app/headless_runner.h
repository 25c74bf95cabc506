#pragma once
#include <cstdint>
#include <string>

#include "app/pose_watch.h"
#include "app/scripted_frames.h"

namespace engine {
class Application;
}

namespace valdora {

struct RunSummary {
    uint64_t frames = 0;
    double runnerSeconds = 0.0;
    double gameSeconds = 0.0;
    std::string finalScene;
    bool reachedUntilScene = false;
    bool quit = false;
};

// Plays a scene without a window at a fixed frame rate, as fast as the machine allows,
// feeding the input script's actions through the same input latch a device would.
class HeadlessRunner {
public:
    HeadlessRunner(engine::Application& app, const RunOptions& options);
    // The scene must already be loaded.
    RunSummary run();
    // One frame: the actions due by the runner's clock, then the engine frame.
    void playFrame();
    double clock() const { return frames_.clock(); }

private:
    // A paused frame is not the game's: only the runner's clock moves.
    void playOrPass(double dt);

    engine::Application& app_;
    ScriptedFrames frames_;
    PoseWatch watch_;
};

// What a run did, from its source's clock and the game's state.
RunSummary summarise(const engine::Application& app, uint64_t frames, double runnerSeconds);

}  // namespace valdora
