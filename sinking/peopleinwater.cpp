#include "sinking/peopleinwater.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

namespace {
// Per physics step, whatever its length: the drift's speed follows the step rate.
constexpr engine::Vec3 kDriftPerStep{0.0004f, 0.0f, 0.0f};
// Degrees per game second, about the person's own down axis.
constexpr float kTurnRate = 0.03f;
}  // namespace

void peopleinwater::describe(engine::Fields&) {}

void peopleinwater::fixedUpdate() {
    object().translateOwn(kDriftPerStep);
    turn_.rotateOwn(object(), -engine::kUp, kTurnRate * deltaTime());
}

}  // namespace valdora
