#pragma once
#include <optional>
#include <vector>

#include "frontend/controls/control_router.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

namespace valdora {

// Where a run's frames come from when nobody plays live (an input script, a replay): the
// frame time and input of each. The headless runner and the window play the same sources.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Feeds the coming frame's input into the game and returns its frame time in seconds;
    // nullopt once the run is over.
    virtual std::optional<double> beginFrame() = 0;
    // The coming frame is paused: the game is not to play it (its time does not pass), but
    // the source's clock goes on.
    bool paused() const { return screen() != frontend::Screen::Game; }
    virtual frontend::Screen screen() const { return frontend::Screen::Game; }
    // The desktop's own controls (fullscreen, mute) pressed for the coming frame.
    virtual std::vector<frontend::Control> desktopControls() const { return {}; }
    // The button its keys have focused, if any.
    virtual const engine::GameObject* focused() const { return nullptr; }
    // After the frame was played (or passed paused).
    virtual void endFrame() = 0;
    // Seconds of the runner's clock at the start of the coming frame.
    virtual double clock() const = 0;
};

// Plays every frame of `source` without a window, passing over paused ones; returns the
// number of the source's frames.
uint64_t playAll(engine::Application& app, FrameSource& source);

}  // namespace valdora
