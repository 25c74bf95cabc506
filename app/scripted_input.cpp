#include "app/scripted_input.h"

#include <limits>

#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"

namespace valdora {

namespace {
// An action at TIME fires in the first frame whose clock has reached it; a little slack
// keeps decimal times from slipping a frame.
constexpr double kClockEpsilon = 1e-9;
}  // namespace

ScriptedInput::ScriptedInput(engine::Application& app, std::vector<engine::InputAction> actions)
    : app_(app), actions_(std::move(actions)) {}

std::optional<engine::Vec2> ScriptedInput::resolveTarget(const engine::InputTarget& target) const {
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

void ScriptedInput::fireDueActions(double clock) {
    using Kind = engine::InputAction::Kind;
    while (next_ < actions_.size() && actions_[next_].time <= clock + kClockEpsilon) {
        const engine::InputAction& a = actions_[next_++];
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
            // Nothing changes the scene between frames, so the button found now is the
            // one the frame's UI phase would find.
            if (engine::Scene* scene = app_.scene())
                if (engine::Button* b = engine::findButton(*scene, a.name))
                    app_.input().queueUi({engine::UiEvent::Kind::Click, &b->object(), {}});
            break;
        case Kind::Edit:
            if (engine::Scene* scene = app_.scene())
                if (engine::TextField* f = engine::findTextField(*scene, a.name))
                    app_.input().queueUi({engine::UiEvent::Kind::Edit, &f->object(), a.text});
            break;
        }
    }
}

void ScriptedInput::updatePointer(double clock) {
    const bool holding = heldTarget_ && (tapThisFrame_ || clock + kClockEpsilon < holdUntil_);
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

void ScriptedInput::beforeFrame(double clock) {
    fireDueActions(clock);
    updatePointer(clock);
}

}  // namespace valdora
