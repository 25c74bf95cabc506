/*
 * Matches the struck object by name, not by tag, and destroys its own object.
 */
#include "combat/DestroyGameOBJ.h"

#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void DestroyGameOBJ::onCollisionEnter(engine::GameObject& other) {
    if (other.name() == names::Ocean) destroy(&object());
}

}  // namespace valdora
