/*
 * Moves and turns one object each physics step through independent flagged blocks that all work on
 * the same two running values, a turn rate and a slide speed. Most of the motion is stateless
 * beyond those two; the exception is the SinkEnd motion, which start arms and sinkEnd takes
 * through a climb and then a decay. Since blocks add to the shared values before using them, their
 * order decides which value a later block sees.
 */
#include "sinking/Fanrotate2.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

namespace {
constexpr engine::Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr engine::Vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr engine::Vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr engine::Vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr engine::Vec3 kBackward{0.0f, 0.0f, -1.0f};

// Rate and speed increments are per physics step.
constexpr float kSternAcceleration = 0.01f;
constexpr float kTurbineAcceleration = 0.0025f;
constexpr float kSlideAcceleration = 0.000275f;
constexpr float kSinkEndClimb = 0.014f;
constexpr float kSinkEndDecay = 0.0009f;
constexpr float kSinkEndSpeedUp = 0.0004f;
constexpr float kSinkEndPeak = 2.5f;
// The plunge slides slower than it sinks, unlike the turbine and JustSink slides.
constexpr float kSinkEndSlideDivisor = 1.5f;
constexpr float kTankTurn = 1.5f;
}  // namespace

void Fanrotate2::describe(engine::Fields& f) {
    f.field("tank", tank);
    f.field("ValdoraBack", ValdoraBack);
    f.field("turbine", turbine);
    f.field("SinkEnd", SinkEnd);
    f.field("JustSink", JustSink);
    f.field("turnspeed", turnspeed);
    f.field("SinkSpeed1", SinkSpeed1);
    f.field("onoff", onoff);
    f.field("Building", Building);
    f.field("BuildingTurn", BuildingTurn);
    f.handler("TurnCamL", [this] { TurnCamL(); });
    f.handler("TurnCamR", [this] { TurnCamR(); });
}

void Fanrotate2::TurnCamL() {
    if (tank) turnspeed = -kTankTurn;
}

void Fanrotate2::TurnCamR() {
    if (tank) turnspeed = kTankTurn;
}

// Replaces whatever `onoff` held. Left at its default of false, sinkEnd would go straight to the
// decay, and a turn rate of 0 would stay at 0.
void Fanrotate2::start() { onoff = true; }

void Fanrotate2::fixedUpdate() {
    const float dt = deltaTime();
    engine::GameObject& o = object();
    if (ValdoraBack) {
        turnspeed += kSternAcceleration;
        o.translateOwn(kUp * (SinkSpeed1 * dt));
        o.rotateOwn(kBackward, turnspeed * dt);
    }
    if (tank) o.rotateOwn(kForward, turnspeed * dt);
    if (turbine) {
        turnspeed += kTurbineAcceleration;
        // With JustSink set as well, the speed grows twice in one step, by 0.00055 in all, and
        // both slides are applied.
        SinkSpeed1 += kSlideAcceleration;
        o.translateOwn(kDown * (SinkSpeed1 * dt));
        o.translateOwn(kRight * (SinkSpeed1 * dt));
        o.rotateOwn(kBackward, turnspeed * dt);
    }
    if (SinkEnd) sinkEnd(dt);
    if (JustSink) {
        SinkSpeed1 += kSlideAcceleration;
        o.translateOwn(kDown * (SinkSpeed1 * dt));
        o.translateOwn(kRight * (SinkSpeed1 * dt));
    }
    if (Building) o.rotateOwn(randomDirection, randomRange(0.0f, BuildingTurn) * dt);
}

void Fanrotate2::sinkEnd(float dt) {
    // Read before the climb can clear `onoff`, so the step that reaches the peak does not also run
    // the decay block below and lose the decay twice.
    const bool climbing = onoff;
    if (climbing) {
        turnspeed += kSinkEndClimb;
        // Tested before the decay is taken off. From 2.49 the climb gives 2.504, which ends it,
        // and the step turns at 2.5031; the next step turns at 2.5022. Starting from 0 with a net
        // gain of 0.0131 a step, the peak is reached in step 191 and the decay then lasts about
        // 2,780 steps.
        if (turnspeed >= kSinkEndPeak) {
            // The speed is held from here on; only the turn dies away.
            onoff = false;
            turnspeed -= kSinkEndDecay;
        } else {
            turnspeed -= kSinkEndDecay;
            SinkSpeed1 += kSinkEndSpeedUp;
        }
        if (turnspeed <= 0.0f) turnspeed = 0.0f;
    }
    if (!climbing) {
        turnspeed -= kSinkEndDecay;
        // Held at zero so that the turn comes to rest instead of reversing; the slide below goes
        // on at its last speed.
        if (turnspeed <= 0.0f) turnspeed = 0.0f;
    }
    engine::GameObject& o = object();
    o.translateOwn(kDown * (SinkSpeed1 * dt));
    o.translateOwn(kRight * (SinkSpeed1 * dt / kSinkEndSlideDivisor));
    o.rotateOwn(kBackward, turnspeed * dt);
}

}  // namespace valdora
