#pragma once
// Where the ship's telegraph sits on the reference screen and what it reads, apart from how
// it is drawn, so the game's own layout checks can keep their buttons clear of it.
#include "engine/base/math.h"

namespace frontend {

struct ShipState;

// Bottom right, under every scene's buttons.
inline constexpr engine::Vec2 kTelegraphPosition{1092.0f, 612.0f};
inline constexpr engine::Vec2 kTelegraphSize{176.0f, 100.0f};

struct TelegraphReading {
    float order = 0.0f;          // 0 stop .. 1 full ahead: the throttle as a share of its range
    const char* label = "STOP";  // the order the handle points at
    float speed = 0.0f;          // over the water, in units a second
    float speedShare = 0.0f;     // of the speed the ship is held to, 0 .. 1
    bool dark = false;           // the ship's power is gone: the dial shows nothing lit
};

// The order follows what the engines do, not only the throttle: the cruise alone turns them
// slow ahead, and once the liner has struck (its cruise cut) the telegraph rings STOP however
// far the throttle still has to run down, and goes dark with the ship's lights.
TelegraphReading readTelegraph(const ShipState& ship);

}  // namespace frontend
