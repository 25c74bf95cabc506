#include "frontend/ui/telegraph_face.h"

#include <algorithm>
#include <cmath>

#include "frontend/base/ship_state.h"

namespace frontend {

namespace {
// Where the handle rests while the cruise alone drives the ship: on the slow-ahead notch.
constexpr float kSlowAheadAtLeast = 0.15f;
}  // namespace

TelegraphReading readTelegraph(const ShipState& ship) {
    TelegraphReading r;
    // The controller's throttle runs from 0 down to minus its limit as it drives ahead.
    r.order = ship.throttleLimit > 0.0f ? std::clamp(-ship.throttle / ship.throttleLimit, 0.0f, 1.0f) : 0.0f;
    if (!std::isfinite(r.order)) r.order = 0.0f;
    const bool struck = ship.liner && ship.cruise <= 0.0f;
    if (struck)
        r.order = 0.0f;
    else if (ship.cruise > 0.0f)
        r.order = std::max(r.order, kSlowAheadAtLeast);
    r.dark = struck && ship.lightsOut;
    r.label = r.order < 0.02f ? "STOP" : r.order < 0.34f ? "SLOW AHEAD" : r.order < 0.67f ? "HALF AHEAD" : "FULL AHEAD";
    const engine::Vec3 v = ship.velocity;
    r.speed = std::sqrt(v.x * v.x + v.z * v.z);
    if (!std::isfinite(r.speed)) r.speed = 0.0f;
    r.speedShare = ship.speedCap > 0.0f ? std::clamp(r.speed / ship.speedCap, 0.0f, 1.0f) : 0.0f;
    return r;
}

}  // namespace frontend
