/*
 * Polls Escape in the physics step and loads the menu scene.
 */
#include "menus/ExitGame.h"

#include "engine/world/input.h"
#include "menus/vocabulary.h"

namespace valdora {

void ExitGame::fixedUpdate() {
    if (input().escapeWentDown()) loadScene(scenes::Menu);
}

}  // namespace valdora
