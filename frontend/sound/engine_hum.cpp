#include "frontend/sound/engine_hum.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {
constexpr float kSpinUpSeconds = 1.6f;   // time constant of the revolutions following the throttle
constexpr float kRunDownSeconds = 1.2f;  // time constant of the engines dying once stopped
}  // namespace

void EngineHum::follow(float demand, float dt) {
    const float target = std::clamp(demand, 0.0f, 1.0f);
    revs_ += (target - revs_) * (1.0f - std::exp(-std::max(dt, 0.0f) / kSpinUpSeconds));
}

void EngineHum::runDown(float dt) { life_ *= std::exp(-std::max(dt, 0.0f) / kRunDownSeconds); }

float EngineHum::pitch() const { return (0.75f + 0.6f * revs_) * (0.3f + 0.7f * life_); }

float EngineHum::gain() const { return (0.5f + 0.5f * revs_) * (life_ > 0.01f ? life_ : 0.0f); }

}  // namespace frontend
