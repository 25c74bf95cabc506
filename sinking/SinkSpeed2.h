#pragma once
#include "engine/world/script.h"

namespace valdora {

// Carries a part of the liner down through the water in one of two modes. Ramp mode: one
// surge of settling, the speed rising to a peak and falling back to rest. Bobbing mode
// (`MoveALL`): the final plunge, down and astern on the fixed schedule `SinkBobbing`, then on at
// its last speeds.
class SinkSpeed2 : public engine::Script {
public:
    const char* typeName() const override { return "SinkSpeed2"; }
    void describe(engine::Fields& f) override;

    // Once, the first time the script is enabled: picks up the mode.
    void start() override;
    // A step of the ramp, or of the bobbing schedule's current speeds.
    void fixedUpdate() override;

    float Sinkspeed = 0.0f;       // descent, units per game second
    float Adustmentspeed = 0.0f;  // astern drift is a fortieth of this, units per game second
    bool onoff = false;           // ramp: the speed is rising
    bool onoff2 = false;          // ramp: the speed is falling
    bool MoveALL = false;         // bobbing mode instead of ramp mode

private:
    engine::Sequence SinkBobbing();
    void ramp();
    void bob();
};

}  // namespace valdora
