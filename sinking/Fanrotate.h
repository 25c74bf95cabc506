#pragma once
#include "engine/base/math.h"
#include "engine/world/script.h"
#include "engine/world/turn_memo.h"

namespace valdora {

// Spins or shifts its object by the rules its flags pick: the propellers, the hull's slow
// turn, the stern's bursts, a crashed craft's spin. The flags are independent; set together,
// their blocks share `turnspeed` and `SinkSpeed1` within the same step.
class Fanrotate : public engine::Script {
public:
    const char* typeName() const override { return "Fanrotate"; }
    void describe(engine::Fields& f) override;

    // The set flags' moves in this order: stern, tank, turbine, propeller, tumble.
    void fixedUpdate() override;

    // For on-screen controls: steer a `tank` copy left or right; nothing on other copies.
    void TurnCamL();
    void TurnCamR();

    bool tank = false;          // turn about the own up axis
    bool ValdoraBack = false;   // stern: rise while turning ever faster about the own backward axis
    bool turbine = false;       // slowly accelerating turn about the own backward axis
    bool Propella = false;      // propeller: turn about the own right axis
    float SinkSpeed1 = 0.2f;    // rising speed of the stern, units per game second
    float turnspeed = 0.0f;     // degrees per game second, shared by every block
    bool Building = false;      // tumble by a random rate about randomDirection
    float BuildingTurn = 0.0f;  // top of the tumble rate, degrees per game second

private:
    engine::TurnMemo turn_;  // the steady turns; the tumble's rate is drawn afresh each step
    // Never given a value, so the tumble turns about no axis at all and leaves the object be.
    engine::Vec3 randomDirection{0.0f, 0.0f, 0.0f};
};

}  // namespace valdora
