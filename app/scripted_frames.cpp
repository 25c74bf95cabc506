#include "app/scripted_frames.h"

#include <cmath>

#include "engine/world/application.h"
#include "engine/world/scene.h"

namespace valdora {

uint64_t playAll(engine::Application& app, FrameSource& source) {
    uint64_t played = 0;
    while (const std::optional<double> dt = source.beginFrame()) {
        if (!source.paused()) app.frame(*dt);
        source.endFrame();
        ++played;
    }
    return played;
}

ScriptedFrames::ScriptedFrames(engine::Application& app, const RunOptions& options)
    : app_(app),
      input_(app, options.input, frontend::ControlRouter(options.keys, options.pad)),
      fps_(options.fps),
      // Kept as a double: a count past what an integer holds simply never ends the run.
      maxFrames_(std::floor(options.seconds * options.fps + 0.5)),
      untilScene_(options.untilScene) {}

std::optional<double> ScriptedFrames::beginFrame() {
    // The first frame played in that scene ends the run, not the frame that loaded it.
    if (lastInUntilScene_) {
        reachedUntilScene_ = true;
        return std::nullopt;
    }
    if (!(static_cast<double>(frame_) < maxFrames_) || app_.quitRequested()) return std::nullopt;
    lastInUntilScene_ = untilScene_ && app_.scene() && app_.scene()->name() == *untilScene_;
    return feed();
}

double ScriptedFrames::feed() {
    input_.beforeFrame(clock());
    return 1.0 / fps_;
}

}  // namespace valdora
