#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/pose_watch.h"
#include "engine/input_script.h"
#include "engine/math.h"

namespace engine {
class Application;
}

namespace valdora {

// Plays a scene without a window at a fixed frame rate, as fast as the machine allows,
// feeding the input script's actions through the same input latch a device would.
struct RunOptions {
    std::string scene;
    std::vector<engine::InputAction> input;
    double seconds = 60.0;  // of the runner's clock
    std::optional<std::string> untilScene;
    double fps = 60.0;
    uint64_t seed = 1;
    std::vector<std::string> watch;  // object paths whose pose is traced every frame
};

struct RunSummary {
    uint64_t frames = 0;
    double runnerSeconds = 0.0;
    double gameSeconds = 0.0;
    std::string finalScene;
    bool reachedUntilScene = false;
    bool quit = false;
};

class HeadlessRunner {
public:
    HeadlessRunner(engine::Application& app, RunOptions options);
    // The scene must already be loaded.
    RunSummary run();
    // One frame: the actions due by the runner's clock, then the engine frame.
    void playFrame();
    double clock() const { return static_cast<double>(frame_) / options_.fps; }

private:
    void fireDueActions();
    std::optional<engine::Vec2> resolveTarget(const engine::InputTarget& target) const;
    void updatePointer();

    engine::Application& app_;
    RunOptions options_;
    std::size_t next_ = 0;
    uint64_t frame_ = 0;
    // The pointer: a hold keeps it down until `holdUntil`, a tap for one frame.
    std::optional<engine::InputTarget> heldTarget_;
    double holdUntil_ = -1.0;
    bool tapThisFrame_ = false;
    engine::Vec2 pointer_{0.0f};
    std::vector<engine::InputAction> uiQueue_;
    PoseWatch watch_;
};

}  // namespace valdora
