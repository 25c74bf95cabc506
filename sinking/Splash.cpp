/*
 * Spawns one splash at the object's position on its first contact with the sea, then has the
 * object destroyed 0.1 seconds later.
 */
#include "sinking/Splash.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kRemovalDelay = 0.1f;
}  // namespace

void Splash::describe(engine::Fields& f) { f.field("Water1", Water1); }

void Splash::onTriggerEnter(engine::GameObject& other) {
    if (!onoff || other.tag() != tags::SeaSurface) return;
    spawnUprightOneOf(Water1, "Water1", object().position());
    // The object outlives this call by the removal delay, and another sea contact in that time
    // would otherwise spawn a second splash.
    onoff = false;
    destroy(&object(), kRemovalDelay);
}

}  // namespace valdora
