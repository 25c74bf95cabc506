#include "frontend/ui/telegraph_face.h"

#include <algorithm>
#include <cmath>

#include "frontend/base/ship_state.h"

namespace frontend {

TelegraphReading readTelegraph(const ShipState& ship) {
    TelegraphReading r;
    // The controller's throttle runs from 0 down to minus its limit as it drives ahead.
    r.order = ship.throttleLimit > 0.0f ? std::clamp(-ship.throttle / ship.throttleLimit, 0.0f, 1.0f) : 0.0f;
    if (!std::isfinite(r.order)) r.order = 0.0f;
    r.label = r.order < 0.02f ? "STOP" : r.order < 0.34f ? "SLOW AHEAD" : r.order < 0.67f ? "HALF AHEAD" : "FULL AHEAD";
    const engine::Vec3 v = ship.velocity;
    r.speed = std::sqrt(v.x * v.x + v.z * v.z);
    if (!std::isfinite(r.speed)) r.speed = 0.0f;
    r.speedShare = ship.speedCap > 0.0f ? std::clamp(r.speed / ship.speedCap, 0.0f, 1.0f) : 0.0f;
    return r;
}

}  // namespace frontend
