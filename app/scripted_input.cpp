#include "app/scripted_input.h"

#include <algorithm>

#include "frontend/controls/screen_point.h"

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

ScriptedInput::ScriptedInput(engine::Application& app, std::vector<engine::InputAction> actions,
                             frontend::ControlRouter router)
    : app_(app), actions_(std::move(actions)), router_(std::move(router)) {}

std::optional<engine::Vec2> ScriptedInput::resolveTarget(const engine::InputTarget& target) const {
    using Kind = engine::InputTarget::Kind;
    if (target.kind == Kind::Screen) return engine::Vec2{target.x, target.y};
    if (target.kind == Kind::Object) return frontend::objectOnScreen(app_, target.name);
    return frontend::tagOnScreen(app_, target.name);
}

void ScriptedInput::fireDueReleases(double clock) {
    using Kind = engine::InputAction::Kind;
    // A hold ends in the first frame whose clock has reached its end, as a pointer hold does.
    auto due = [&](const Release& r) { return clock + kClockEpsilon >= r.time; };
    for (const Release& r : releases_) {
        if (!due(r)) continue;
        if (r.kind == Kind::KeyHold) router_.keyUp(r.name);
        if (r.kind == Kind::PadHold) router_.padUp(r.name);
        if (r.kind == Kind::Stick) router_.stick(0.0f, 0.0f);
    }
    releases_.erase(std::remove_if(releases_.begin(), releases_.end(), due), releases_.end());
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
        case Kind::Key:
            router_.keyDown(a.name);
            router_.keyUp(a.name);
            break;
        case Kind::Pad:
            router_.padDown(a.name);
            router_.padUp(a.name);
            break;
        case Kind::KeyHold:
            router_.keyDown(a.name);
            releases_.push_back({a.time + a.seconds, a.kind, a.name});
            break;
        case Kind::PadHold:
            router_.padDown(a.name);
            releases_.push_back({a.time + a.seconds, a.kind, a.name});
            break;
        case Kind::Stick:
            router_.stick(a.x, a.y);
            releases_.push_back({a.time + a.seconds, a.kind, {}});
            break;
        case Kind::Click:
            // A paused game's screen is the pause panel's.
            if (router_.paused()) break;
            // Nothing changes the scene between frames, so the button found now is the
            // one the frame's UI phase would find.
            if (engine::Scene* scene = app_.scene())
                if (engine::Button* b = engine::findButton(*scene, a.name))
                    app_.input().queueUi({engine::UiEvent::Kind::Click, &b->object(), {}});
            break;
        case Kind::Edit:
            if (router_.paused()) break;
            if (engine::Scene* scene = app_.scene())
                if (engine::TextField* f = engine::findTextField(*scene, a.name))
                    app_.input().queueUi({engine::UiEvent::Kind::Edit, &f->object(), a.text});
            break;
        }
    }
}

void ScriptedInput::updatePointer(double clock, const frontend::ControlRouter::Frame& keys) {
    bool holding = heldTarget_ && (tapThisFrame_ || clock + kClockEpsilon < holdUntil_);
    std::string pad;
    if (holding) {
        // Projected every frame, so a target that moves is followed; one that cannot be
        // found this frame leaves the pointer where it was.
        if (auto p = resolveTarget(*heldTarget_)) pointer_ = *p;
    } else {
        heldTarget_.reset();
        // A pad's key holds the finger on the pad, the way a scripted hold on its tag would.
        if (keys.padTag) {
            holding = true;
            pad = *keys.padTag;
            if (auto p = frontend::tagOnScreen(app_, pad)) pointer_ = *p;
        }
    }
    app_.input().setPointer(holding, pointer_);
    app_.input().setPointerPad(pad, pad.empty() ? std::string() : keys.by);
    tapThisFrame_ = false;
}

void ScriptedInput::beforeFrame(double clock) {
    fireDueReleases(clock);
    fireDueActions(clock);
    const frontend::ControlRouter::Frame keys = router_.collect(app_);
    desktop_ = keys.desktop;
    updatePointer(clock, keys);
}

}  // namespace valdora
