/*
 * Walks one table of game folders both to register their component types and to declare their
 * level rules, so a new folder is added in one place. The two passes are separate because the
 * rules go to a level library, which is itself made from a registry already filled.
 */
#include "app/game_registry.h"

#include "combat/combat_scripts.h"
#include "engine/world/component_registry.h"
#include "liner/liner_scripts.h"
#include "menus/menus_scripts.h"
#include "rescue/rescue_scripts.h"
#include "sinking/sinking_scripts.h"

namespace valdora {

namespace {

// Each game folder's two lists: its scripts, and the rules level data must keep for them.
struct ScriptFolder {
    void (*registerScripts)(engine::ComponentRegistry&);
    void (*declareLevelRules)(engine::LevelLibrary&);
};

// Both passes take the rows in this order. A row needs both functions, since neither pointer is
// tested before it is called.
constexpr ScriptFolder kScriptFolders[] = {
    {registerLinerScripts, declareLinerLevelRules},   {registerSinkingScripts, declareSinkingLevelRules},
    {registerRescueScripts, declareRescueLevelRules}, {registerCombatScripts, declareCombatLevelRules},
    {registerMenusScripts, declareMenusLevelRules},
};

}  // namespace

void registerGameComponents(engine::ComponentRegistry& registry) {
    engine::registerEngineComponents(registry);
    for (const ScriptFolder& folder : kScriptFolders) folder.registerScripts(registry);
}

void declareLevelRules(engine::LevelLibrary& library) {
    for (const ScriptFolder& folder : kScriptFolders) folder.declareLevelRules(library);
}

}  // namespace valdora
