/*
 * Plays the clip at the bell's own position when an object tagged IceBurg enters while onoff is
 * set, then clears onoff so later entries stay silent.
 */
#include "sinking/warningbell.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void warningbell::describe(engine::Fields& f) {
    f.field("warningbells", warningbells);
    f.field("onoff", onoff);
}

void warningbell::onTriggerEnter(engine::GameObject& other) {
    if (!onoff || other.tag() != tags::IceBurg) return;
    playClip(warningbells, object().position(), 1.0f);
    onoff = false;
}

}  // namespace valdora
