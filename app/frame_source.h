#pragma once
#include <optional>

namespace engine {
class Application;
}

namespace valdora {

// Where a run's frames come from when nobody plays live (an input script, a replay): the
// frame time and input of each. The headless runner and the window play the same sources.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Feeds the coming frame's input into the game and returns its frame time in seconds;
    // nullopt once the run is over.
    virtual std::optional<double> beginFrame() = 0;
    // After the frame was played.
    virtual void endFrame() = 0;
    // Seconds of the runner's clock at the start of the coming frame.
    virtual double clock() const = 0;
};

// Plays every frame of `source` without a window; returns the number played.
uint64_t playAll(engine::Application& app, FrameSource& source);

}  // namespace valdora
