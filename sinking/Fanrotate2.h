#pragma once
#include "engine/base/math.h"
#include "engine/world/script.h"

namespace valdora {

// The turning and sliding of the plunge: hull, stern and deck after the break. The flags are
// independent; set together, their blocks share `turnspeed` and `SinkSpeed1` within the same
// step, in the order fixedUpdate gives.
class Fanrotate2 : public engine::Script {
public:
    const char* typeName() const override { return "Fanrotate2"; }
    void describe(engine::Fields& f) override;

    // Once, the first time the script is enabled: arms the `SinkEnd` climb.
    void start() override;
    // The set flags' moves in this order: stern, tank, turbine, SinkEnd, JustSink, tumble.
    void fixedUpdate() override;

    // For on-screen controls: steer a `tank` copy left or right; nothing on other copies.
    void TurnCamL();
    void TurnCamR();

    bool tank = false;           // turn about the own forward axis
    bool ValdoraBack = false;    // stern: rise while turning ever faster, gentler than Fanrotate's
    bool turbine = false;        // sink and slide right while turning ever faster
    bool SinkEnd = false;        // turn up to a peak and let it die away while sinking and sliding
    bool JustSink = false;       // sink and slide right ever faster, no turn
    float turnspeed = 0.0f;      // degrees per game second, shared by every block
    float SinkSpeed1 = 0.0001f;  // units per game second, shared by every block
    bool onoff = false;          // SinkEnd: still climbing to the peak rate
    bool Building = false;       // tumble by a random rate about randomDirection
    float BuildingTurn = 0.0f;   // top of the tumble rate, degrees per game second

private:
    void sinkEnd(float dt);

    // Never given a value, so the tumble turns about no axis at all and leaves the object be.
    engine::Vec3 randomDirection{0.0f, 0.0f, 0.0f};
};

}  // namespace valdora
