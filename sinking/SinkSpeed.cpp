#include "sinking/SinkSpeed.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

namespace {
constexpr engine::Vec3 kDown{0.0f, -1.0f, 0.0f};
// Per physics step, so the growth depends on the physics step rate.
constexpr float kGrowthPerStep = 0.000001f;
}  // namespace

void SinkSpeed::describe(engine::Fields& f) { f.field("SinkSpeed1", SinkSpeed1); }

void SinkSpeed::fixedUpdate() {
    SinkSpeed1 += kGrowthPerStep;
    object().translateOwn(kDown * (SinkSpeed1 * deltaTime()));
}

}  // namespace valdora
