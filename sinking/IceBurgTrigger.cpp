/*
 * Shows one object at the first contact with something tagged as a ship; contacts with other tags
 * return early and do not use up the single shot.
 */
#include "sinking/IceBurgTrigger.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void IceBurgTrigger::describe(engine::Fields& f) { f.field("BrakeWater", BrakeWater); }

void IceBurgTrigger::onTriggerEnter(engine::GameObject& other) {
    if (!onoff || other.tag() != tags::Ship) return;
    setActive(BrakeWater, true);
    onoff = false;
}

}  // namespace valdora
