/*
 * Loads the menu scene when an object with exactly the liner's name enters.
 */
#include "menus/IceChalangeExit.h"

#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void IceChalangeExit::onTriggerEnter(engine::GameObject& other) {
    if (other.name() == names::Valdora) loadScene(scenes::Menu);
}

}  // namespace valdora
