#include "app/headless_runner.h"

#include <limits>

#include "engine/application.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace valdora {

namespace {
// An action at TIME fires in the first frame whose clock has reached it; a little slack
// keeps decimal times from slipping a frame.
constexpr double kClockEpsilon = 1e-9;
}  // namespace

HeadlessRunner::HeadlessRunner(engine::Application& app, RunOptions options)
    : app_(app), options_(std::move(options)), watch_(options_.watch) {
    app_.uiEvents = [this] {
        engine::Scene* scene = app_.scene();
        for (const engine::InputAction& a : uiQueue_) {
            if (!scene) break;
            if (a.kind == engine::InputAction::Kind::Click) {
                if (engine::Button* b = engine::findButton(*scene, a.name)) b->press();
            } else if (a.kind == engine::InputAction::Kind::Edit) {
                if (engine::TextField* f = engine::findTextField(*scene, a.name)) f->endEdit(a.text);
            }
        }
        uiQueue_.clear();
    };
}

std::optional<engine::Vec2> HeadlessRunner::resolveTarget(const engine::InputTarget& target) const {
    using Kind = engine::InputTarget::Kind;
    if (target.kind == Kind::Screen) return engine::Vec2{target.x, target.y};
    engine::Scene* scene = app_.scene();
    if (!scene) return std::nullopt;
    engine::Camera* camera = engine::Camera::main(*scene);
    if (!camera) return std::nullopt;
    const engine::Vec2 screen = app_.config().screenSize;
    if (target.kind == Kind::Object) {
        engine::GameObject* o = scene->findByName(target.name);
        if (!o) return std::nullopt;
        return camera->worldToScreen(o->position(), screen);
    }
    // Among the tagged objects on screen, the one nearest the camera.
    const engine::Vec3 eye = camera->object().position();
    std::optional<engine::Vec2> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (engine::GameObject* o : scene->findAllByTag(target.name)) {
        auto p = camera->worldToScreen(o->position(), screen);
        if (!p) continue;
        const float d = glm::distance(o->position(), eye);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void HeadlessRunner::fireDueActions() {
    using Kind = engine::InputAction::Kind;
    const double now = clock();
    while (next_ < options_.input.size() && options_.input[next_].time <= now + kClockEpsilon) {
        const engine::InputAction& a = options_.input[next_++];
        switch (a.kind) {
            case Kind::Hold:
                heldTarget_ = a.target;
                holdUntil_ = a.time + a.seconds;
                break;
            case Kind::Tap:
                heldTarget_ = a.target;
                holdUntil_ = -1.0;
                tapThisFrame_ = true;
                break;
            case Kind::KeyEscape:
                app_.input().pressEscape();
                break;
            case Kind::Click:
            case Kind::Edit:
                uiQueue_.push_back(a);
                break;
        }
    }
}

void HeadlessRunner::updatePointer() {
    const double now = clock();
    const bool holding = heldTarget_ && (tapThisFrame_ || now + kClockEpsilon < holdUntil_);
    if (holding) {
        // Projected every frame, so a target that moves is followed; one that cannot be
        // found this frame leaves the pointer where it was.
        if (auto p = resolveTarget(*heldTarget_)) pointer_ = *p;
    } else {
        heldTarget_.reset();
    }
    app_.input().setPointer(holding, pointer_);
    tapThisFrame_ = false;
}

void HeadlessRunner::playFrame() {
    fireDueActions();
    updatePointer();
    app_.frame(1.0 / options_.fps);
    watch_.record(app_);
    ++frame_;
}

RunSummary HeadlessRunner::run() {
    RunSummary summary;
    const auto maxFrames = static_cast<uint64_t>(options_.seconds * options_.fps + 0.5);
    while (frame_ < maxFrames && !app_.quitRequested()) {
        // The first frame played in that scene ends the run, not the frame that loaded it.
        const bool inUntilScene =
            options_.untilScene && app_.scene() && app_.scene()->name() == *options_.untilScene;
        playFrame();
        if (inUntilScene) {
            summary.reachedUntilScene = true;
            break;
        }
    }
    summary.frames = frame_;
    summary.runnerSeconds = clock();
    summary.gameSeconds = app_.time().now;
    summary.finalScene = app_.scene() ? app_.scene()->name() : "";
    summary.quit = app_.quitRequested();
    return summary;
}

}  // namespace valdora
