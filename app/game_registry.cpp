#include "app/game_registry.h"

#include "combat/combat_scripts.h"
#include "engine/world/component_registry.h"
#include "liner/liner_scripts.h"
#include "menus/menus_scripts.h"
#include "rescue/rescue_scripts.h"
#include "sinking/sinking_scripts.h"

namespace valdora {

void registerGameComponents(engine::ComponentRegistry& registry) {
    engine::registerEngineComponents(registry);
    registerLinerScripts(registry);
    registerSinkingScripts(registry);
    registerRescueScripts(registry);
    registerCombatScripts(registry);
    registerMenusScripts(registry);
}

}  // namespace valdora
