/*
 * Plays a scripted game without a window, giving the application the frame times its source hands
 * out. run() loops until the source ends and then sums up, while playFrame() takes one step for a
 * caller with its own loop.
 */
#include "app/headless_runner.h"

#include "engine/world/application.h"
#include "engine/world/scene.h"

namespace valdora {

HeadlessRunner::HeadlessRunner(engine::Application& app, const RunOptions& options)
    : app_(app), frames_(app, options), watch_(options.watch) {}

void HeadlessRunner::playFrame() {
    const double dt = frames_.feed();
    playOrPass(dt);
}

void HeadlessRunner::playOrPass(double dt) {
    // A paused frame skips both the game and the watch, yet endFrame() still runs. Of 10 frames
    // with 3 paused, the application plays 7 and the source ends 10.
    if (!frames_.paused()) {
        app_.frame(dt);
        watch_.record(app_);
    }
    frames_.endFrame();
}

RunSummary HeadlessRunner::run() {
    while (const std::optional<double> dt = frames_.beginFrame()) playOrPass(*dt);
    RunSummary summary = summarise(app_, frames_.frames(), frames_.clock());
    summary.reachedUntilScene = frames_.reachedUntilScene();
    return summary;
}

RunSummary summarise(const engine::Application& app, uint64_t frames, double runnerSeconds) {
    RunSummary summary;
    summary.frames = frames;
    summary.runnerSeconds = runnerSeconds;
    summary.gameSeconds = app.time().now;
    summary.finalScene = app.scene() ? app.scene()->name() : "";
    summary.quit = app.quitRequested();
    return summary;
}

}  // namespace valdora
