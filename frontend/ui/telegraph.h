#pragma once
#include "engine/base/math.h"
#include "frontend/base/screen_box.h"

namespace frontend {

struct ShipState;

// The ship's engine-room telegraph and speed, drawn over the interface from the steered
// ship's state: a half dial from STOP to FULL AHEAD with its handle at the throttle, the
// order in words, and a bar with the speed against the speed the ship is held to. It only
// reads the ship, so what it shows can never change the game.
class Telegraph {
public:
    // Inside an ImGui frame; `box` is the game's part of the window.
    static void draw(const ShipState& ship, const ScreenBox& box, engine::Vec2 reference);
};

}  // namespace frontend
