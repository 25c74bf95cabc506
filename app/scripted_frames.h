#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/frame_source.h"
#include "app/scripted_input.h"

namespace valdora {

// What an input script's run plays: frames of 1/fps seconds of the runner's clock, the
// script's actions fed as they fall due, until `seconds` of the runner's clock have been
// played, the first frame played in `untilScene` or the game quits.
struct RunOptions {
    std::string scene;
    std::vector<engine::InputAction> input;
    double seconds = 60.0;  // of the runner's clock
    std::optional<std::string> untilScene;
    double fps = 60.0;
    uint64_t seed = 1;
    std::vector<std::string> watch;  // object paths whose pose is traced every frame
    // What the script's keys and gamepad buttons do (the player's settings, or the defaults).
    frontend::KeyMap keys = frontend::KeyMap::defaults(frontend::KeyMap::Device::Keyboard);
    frontend::KeyMap pad = frontend::KeyMap::defaults(frontend::KeyMap::Device::Gamepad);
};

class ScriptedFrames : public FrameSource {
public:
    ScriptedFrames(engine::Application& app, const RunOptions& options);

    std::optional<double> beginFrame() override;
    frontend::Screen screen() const override { return input_.screen(); }
    std::vector<frontend::Control> desktopControls() const override { return input_.desktopControls(); }
    const engine::GameObject* focused() const override { return input_.focused(); }
    void endFrame() override { ++frame_; }
    double clock() const override { return static_cast<double>(frame_) / fps_; }

    // One more frame's input whatever the limits say (tests let a screen settle).
    double feed();
    uint64_t frames() const { return frame_; }
    bool reachedUntilScene() const { return reachedUntilScene_; }

private:
    engine::Application& app_;
    ScriptedInput input_;
    double fps_;
    double maxFrames_;
    std::optional<std::string> untilScene_;
    uint64_t frame_ = 0;
    bool lastInUntilScene_ = false;
    bool reachedUntilScene_ = false;
};

}  // namespace valdora
