/*
 * Turns one object each physics step, and for the stern also raises it, at a rate kept in
 * `turnspeed` that the flagged blocks read and change in turn. The stern and turbine blocks add to
 * the rate before using it, so a block further down works with the raised value. The steering
 * handlers move nothing themselves; the next step applies the rate they leave behind.
 */
#include "sinking/Fanrotate.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

namespace {
constexpr engine::Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr engine::Vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kBackward{0.0f, 0.0f, -1.0f};

// Rate increments are per physics step.
constexpr float kSternAcceleration = 0.024f;
constexpr float kTurbineAcceleration = 0.000001f;
constexpr float kTankTurn = 1.2f;
}  // namespace

void Fanrotate::describe(engine::Fields& f) {
    f.field("tank", tank);
    f.field("ValdoraBack", ValdoraBack);
    f.field("turbine", turbine);
    f.field("Propella", Propella);
    f.field("SinkSpeed1", SinkSpeed1);
    f.field("turnspeed", turnspeed);
    f.field("Building", Building);
    f.field("BuildingTurn", BuildingTurn);
    f.handler("TurnCamL", [this] { TurnCamL(); });
    f.handler("TurnCamR", [this] { TurnCamR(); });
}

void Fanrotate::TurnCamL() {
    // The rate is replaced, not added to, so repeated calls do not build up, and the turn carries
    // on after the call until something changes the rate.
    if (tank) turnspeed = -kTankTurn;
}

void Fanrotate::TurnCamR() {
    if (tank) turnspeed = kTankTurn;
}

void Fanrotate::fixedUpdate() {
    const float dt = deltaTime();
    engine::GameObject& o = object();
    if (ValdoraBack) {
        // Not scaled by dt: at 50 steps a second the rate gains 50 * 0.024 = 1.2 degrees per
        // second in every second.
        turnspeed += kSternAcceleration;
        o.translateOwn(kUp * (SinkSpeed1 * dt));
        turn_.rotateOwn(o, kBackward, turnspeed * dt);
    }
    if (tank) turn_.rotateOwn(o, kUp, turnspeed * dt);
    if (turbine) {
        turnspeed += kTurbineAcceleration;
        turn_.rotateOwn(o, kBackward, turnspeed * dt);
    }
    if (Propella) turn_.rotateOwn(o, kRight, turnspeed * dt);
    if (Building) o.rotateOwn(randomDirection, randomRange(0.0f, BuildingTurn) * dt);
}

}  // namespace valdora
