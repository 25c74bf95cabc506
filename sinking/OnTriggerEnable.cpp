#include "sinking/OnTriggerEnable.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void OnTriggerEnable::describe(engine::Fields& f) { f.field("EnableObj1", EnableObj1); }

void OnTriggerEnable::onTriggerEnter(engine::GameObject& other) {
    // No guard: a later contact switches on what is already on, which changes nothing.
    if (other.tag() == tags::SeaSurface) setActive(EnableObj1, true);
}

}  // namespace valdora
