#include "liner/UserControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/input.h"
#include "engine/world/renderer.h"
#include "engine/world/ui.h"
#include "liner/SinkingTimeline.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kThrottleFloor = -1100.0f;
constexpr float kBackLimit = -50.0f;  // BACK only eases a throttle below this
constexpr float kBackRate = 30.0f;    // throttle per game second on BACK
constexpr float kTurnPress = 0.001f;  // gain added by each step on LEFT or RIGHT
constexpr float kTurnFade = 0.0001f;  // gain lost every step
constexpr float kTurnMax = 0.05f;
constexpr float kFrozenDrag = 300.0f;

// A creep of zero leaves a ship at the root exactly where it is (its position gains a +0,
// which changes only a -0 coordinate), but asking would still mark the whole ship, pads,
// people and all, as moved, every step. Under a parent the move goes through the parent's
// placement and may round, so it is always made there.
bool creepMoves(const engine::GameObject& ship, float creep) {
    if (creep != 0.0f || ship.parent()) return true;
    const engine::Vec3& p = ship.localPosition();
    // -0 compares equal to 0, so only the sign bit tells them apart: a root ship at (-0, 2, 5)
    // still gets its move, one at (0, 2, 5) does not.
    for (int i = 0; i < 3; ++i)
        if (p[i] == 0.0f && std::signbit(p[i])) return true;
    return false;
}
}  // namespace

// The strings are the level-data names, so renaming a member must leave its string alone. GameUnit
// and the private flags are not bound: start() and their initialisers set them.
void UserControl::describe(engine::Fields& f) {
    f.field("Speed", Speed);
    f.field("MaxSpeed", MaxSpeed);
    f.field("Acceleration", Acceleration);
    f.field("Deceleration", Deceleration);
    f.field("Cruise", Cruise);
    f.field("Alwaysmove", Alwaysmove);
    f.field("turnSpeed", turnSpeed);
    f.field("turnSpeedslow", turnSpeedslow);
    f.field("Maskedlayers", Maskedlayers);
    f.field("myTargetL", myTargetL);
    f.field("myTargetR", myTargetR);
    f.field("Controls", Controls);
    f.field("TimeScaleBut", TimeScaleBut);
    f.field("playsoundclip1", playsoundclip1);
    f.field("ALLstop", ALLstop);
    f.field("Valdora", Valdora);
    f.field("RescueBoat", RescueBoat);
    f.field("CHALLANGEME", CHALLANGEME);

    f.field("hull2", hull2);
    f.field("ShipHulllights1", ShipHulllights1);
    f.field("ShipHulllights2", ShipHulllights2);
    f.field("ShipHulllights3", ShipHulllights3);
    f.field("ShipHulllights4", ShipHulllights4);
    f.field("ShipHulllights5", ShipHulllights5);
    f.field("UpperDeckwindows", UpperDeckwindows);
    f.field("UpperDecklights1", UpperDecklights1);
    f.field("UpperDecklights2", UpperDecklights2);
    f.field("UpperDecklights3", UpperDecklights3);
    f.field("Decklights", Decklights);
    f.field("Chimni1", Chimni1);
    f.field("Chimni2", Chimni2);
    f.field("Chimni3", Chimni3);
    f.field("Chimni4", Chimni4);
    f.field("Chimin1", Chimin1);
    f.field("Chimin2", Chimin2);

    f.field("EngStop", EngStop);
    f.field("people", people);
    f.field("people2", people2);
    f.field("Steeltwist", Steeltwist);
    f.field("split", split);
    f.field("peoplefallsplit", peoplefallsplit);
    f.field("bubbles", bubbles);
    f.field("BandmusicRANDOM", BandmusicRANDOM);
    f.field("Steeltwist2", Steeltwist2);
    f.field("Steam1", Steam1);
    f.field("EarlyCrack", EarlyCrack);
    f.field("fallsplash", fallsplash);

    f.field("SKIP", SKIP);
    f.field("waterdrops", waterdrops);
    f.field("Raft0", Raft0);
    f.field("Raft1", Raft1);
    f.field("Raft2", Raft2);
    f.field("Raft3", Raft3);
    f.field("Raft4", Raft4);
    f.field("PANIC", PANIC);
    f.field("PANIC2", PANIC2);
    f.field("PANIC3", PANIC3);
    f.field("RocketButton1", RocketButton1);
    f.field("RocketButton2", RocketButton2);
    f.field("PeopleFall", PeopleFall);
    f.field("DEBR1", DEBR1);
    f.field("DEBR2", DEBR2);
    f.field("SinkPartical1", SinkPartical1);
    f.field("SinkPartical2", SinkPartical2);
    f.field("SinkPartical3", SinkPartical3);
    f.field("SinkPartical4", SinkPartical4);
    f.field("SinkPartical5", SinkPartical5);
    f.field("SinkPartical6", SinkPartical6);
    f.field("LightSparkblue1", LightSparkblue1);
    f.field("LightSparkblue2", LightSparkblue2);
    f.field("TURB1", TURB1);
    f.field("BackDisable", BackDisable);
    f.field("FenceDisableBack", FenceDisableBack);

    f.field("Prop1", Prop1);
    f.field("Prop2", Prop2);
    f.field("hull", hull);
    f.field("SmokeStack0", SmokeStack0);
    f.field("SmokeStack1", SmokeStack1);
    f.field("SmokeStack2", SmokeStack2);
    f.field("SmokeStack3", SmokeStack3);
    f.field("Post2", Post2);
    f.field("LightSparkblueport", LightSparkblueport);
    f.field("backend", backend);
    f.field("UpperDeckroof", UpperDeckroof);
    f.field("DeckWood", DeckWood);
    f.field("HullSplit", HullSplit);
    f.field("DeckSplit", DeckSplit);
    f.field("DeckSplit2", DeckSplit2);
    f.field("DeckSplit3", DeckSplit3);
    f.field("MoveAll", MoveAll);
    f.field("deck", deck);
    f.field("OCEAN", OCEAN);

    // Lets a binding reach the method by name.
    f.handler("TimeScaleer", [this] { TimeScaleer(); });
}

// Asks the timeline that LightFilcker() plays, so no second list has to be kept in step here.
std::vector<std::string_view> UserControl::requiredTimelineFields() { return SinkingTimeline::fieldNames(); }

void UserControl::start() {
    setActive(TimeScaleBut, false);
    setTimeScale(1.0f);
    // A ship without a body leaves this empty; fixedUpdate() then skips the velocity cap and the
    // thrust, while turning and creep still work.
    GameUnit = object().getComponent<engine::RigidBody>();
    left = false;
    right = false;
}

void UserControl::fixedUpdate() {
    const float d = deltaTime();

    // Controls. Held, not just pressed: a finger resting on a control acts every step.
    if (input().pointerHeld()) {
        bool castNow = false;
        if (engine::Camera* cam = mainCamera()) {
            ray = cam->screenPointToRay(input().pointerPosition(), app().config().screenSize);
            hit = raycast(ray.origin, ray.direction, Maskedlayers);
            castNow = true;
            if (hit && hit->object) {
                const std::string& tag = hit->object->tag();
                if (tag == tags::Forward) {
                    if (Speed < MaxSpeed) Speed = Speed - Acceleration * d;
                } else if (tag == tags::Back) {
                    if (Speed < kBackLimit) {
                        Speed = Speed + kBackRate * d;
                        if (Allstopon) startSequence(Allstopsound());
                    }
                }
            }
        }
        // Without a camera the steering still answers to the last ray cast; before any
        // cast there is no ray to follow. With one, the throttle's cast above already
        // answers for this step: nothing has moved since.
        if (!castNow) {
            if (glm::dot(ray.direction, ray.direction) > 0.0f)
                hit = raycast(ray.origin, ray.direction, Maskedlayers);
            else
                hit.reset();
        }
        if (hit && hit->object) {
            const std::string& tag = hit->object->tag();
            if (tag == tags::Left) {
                left = true;
                right = false;
                turnSpeed = turnSpeed + kTurnPress;
                turnToward(myTargetL, d * turnSpeed);
            } else if (tag == tags::Right) {
                left = false;
                right = true;
                turnSpeed = turnSpeed + kTurnPress;
                turnToward(myTargetR, d * turnSpeed);
            }
        }
    }

    // Throttle decay. A throttle above the decay takes a whole Deceleration per step; the
    // controls never make it positive, so only level data ever lands here.
    const float s = Speed;
    const float k = Deceleration * d;
    if (s > k)
        Speed = std::max(s - Deceleration - 0.5f * d, kThrottleFloor);
    else if (s < -k)
        Speed = std::max(s + k, kThrottleFloor);
    else
        Speed = 0.0f;

    if (engine::RigidBody* body = GameUnit.get()) {
        const engine::Vec3 v = body->velocity();
        const float speed = glm::length(v);
        if (speed > MaxSpeed) body->setVelocity(v * (MaxSpeed / speed));
    }

    turnSpeed = turnSpeed - kTurnFade;
    if (turnSpeed <= 0.0f)
        turnSpeed = 0.0f;
    else if (turnSpeed >= kTurnMax)
        turnSpeed = kTurnMax;

    if (right) turnToward(myTargetR, d * turnSpeed + turnSpeedslow);
    if (left) turnToward(myTargetL, d * turnSpeed + turnSpeedslow);

    if (engine::RigidBody* body = GameUnit.get()) body->addRelativeForce({0.0f, 0.0f, Cruise - Speed * d});
    const float creep = Alwaysmove * d;
    if (creepMoves(object(), creep)) object().translateOwn({0.0f, 0.0f, creep});
}

// Blends the ship's rotation a fraction of the way towards facing the target, so the turn slows as
// the remaining angle shrinks. The direction keeps its vertical part, so a target above or below
// the ship also pitches it. An unset target leaves the heading alone.
void UserControl::turnToward(const engine::ObjectRef& target, float factor) {
    const engine::GameObject* t = target.get();
    if (!t) return;
    engine::GameObject& ship = object();
    const engine::Quat look = engine::lookRotation(t->position() - ship.position(), engine::kUp);
    ship.setRotation(engine::nlerp(ship.rotation(), look, factor));
}

void UserControl::onCollisionEnter(engine::GameObject& other) {
    if (other.tag() != tags::IceBurg) return;
    if (Valdora) {
        // The challenge ends on every strike, the first one sinking the liner as well.
        if (CHALLANGEME) loadScene(scenes::Menu);
        if (Sink) {
            // Cleared at once, so further contacts with ice cannot start a second timeline over
            // the first.
            Sink = false;
            setActive(Controls, false);
            // The throttle now drains at 30 per game second, so a full -1100 takes about 37 game
            // seconds to run out; with Cruise at 0 the thrust dies away with it.
            Deceleration = 30.0f;
            Cruise = 0.0f;
            play(playsoundclip1);
            startSequence(LightFilcker());
        }
    }
    if (RescueBoat) loadScene(scenes::RescueFail);
}

void UserControl::TimeScaleer() {
    // From 1 this gives 2; from 2 it gives 3, which wraps to 1. The exact comparisons rely on
    // whole-number scales, and start() sets the first one.
    float scale = timeScale() + 1.0f;
    if (scale == 3.0f || scale == 4.0f) scale = 1.0f;
    setTimeScale(scale);
}

// Holds off the next all-stop order for 31 seconds, one before the sound and thirty after it. The
// flag has to be set again at the end, or BACK would stay silent.
engine::Sequence UserControl::Allstopsound() {
    Allstopon = false;
    co_await wait(1.0);
    play(ALLstop);
    co_await wait(30.0);
    Allstopon = true;
}

void UserControl::play(const engine::ClipRef& clip) {
    // An unset clip is skipped; a set one sounds from where the ship is at this moment.
    if (clip) playClip(clip, object().position(), 1.0f);
}

engine::Sequence UserControl::LightFilcker() {
    const std::vector<TimelineStep>& steps = SinkingTimeline::steps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TimelineStep& step = steps[i];
        timelinePlace_ = TimelinePlace{i, gameTime()};
        for (const TimelineAction& action : step.actions) perform(action);
        if (step.last()) break;
        co_await wait(step.wait);
    }
}

void UserControl::perform(const TimelineAction& a) {
    using Kind = TimelineAction::Kind;
    // Level data may lack what a step names; the step then leaves it out and goes on.
    engine::GameObject* target = a.object ? (this->*a.object.member).get() : nullptr;
    auto renderer = [target] { return target ? target->getComponent<engine::MeshRenderer>() : nullptr; };
    auto body = [target] { return target ? target->getComponent<engine::RigidBody>() : nullptr; };
    switch (a.kind) {
    case Kind::SetMaterial:
        if (auto* r = renderer(); r && this->*a.material.member) r->setMaterial(this->*a.material.member);
        break;
    case Kind::SetMesh:
        if (auto* r = renderer(); r && this->*a.mesh.member) r->setMesh(this->*a.mesh.member);
        break;
    case Kind::Activate:
        setActive(target, true);
        break;
    case Kind::Deactivate:
        setActive(target, false);
        break;
    case Kind::Enable:
    case Kind::Disable:
        if (target) setEnabled(target->componentByType(a.name), a.kind == Kind::Enable);
        break;
    case Kind::Release:
        if (auto* b = body()) {
            b->setUseGravity(true);
            b->setKinematic(false);
        }
        break;
    case Kind::Destroy:
        destroy(target);
        break;
    case Kind::StartTimer:
        if (target) engine::HandlerBinding{engine::ObjectRef(target), "EnableTimer", "Manuallights"}.invoke();
        break;
    case Kind::ColliderOff:
        if (target) setEnabled(target->getComponent<engine::Collider>(), false);
        break;
    case Kind::Play:
        play(this->*a.clip.member);
        break;
    case Kind::PlayOneOf: {
        if (const engine::ClipRef* clip = randomElement(this->*a.clips.member)) play(*clip);
        break;
    }
    case Kind::FreezeLiner:
        // Where the liner lies when it freezes is where it sinks: the hull's own scripts
        // take over the motion from here. Its shape may be several colliders (see
        // StruckShape); all of them go, or the hull would rest on what is left.
        object().forEachComponent<engine::Collider>([](engine::Collider& c) { setEnabled(&c, false); });
        if (auto* b = object().getComponent<engine::RigidBody>()) {
            b->setUseGravity(false);
            b->setKinematic(true);
            b->setDrag(kFrozenDrag);
        }
        turnSpeedslow = 0.0f;
        break;
    case Kind::TimeScaleOne:
        setTimeScale(1.0f);
        break;
    case Kind::Log:
        log(a.name);
        break;
    }
}

}  // namespace valdora
