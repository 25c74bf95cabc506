#include "sinking/hitseadel.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kRemovalDelay = 2.0f;
}  // namespace

void hitseadel::describe(engine::Fields&) {}

void hitseadel::onTriggerEnter(engine::GameObject& other) {
    // Asked again on every sea contact; the earliest removal stands.
    if (other.tag() == tags::SeaSurface) destroy(&object(), kRemovalDelay);
}

}  // namespace valdora
