/*
 * Makes the combat scripts known to the engine by name and tells the level library which of their
 * lists must hold something.
 */
#include "combat/combat_scripts.h"

#include "combat/AAbullets.h"
#include "combat/DestroyGameOBJ.h"
#include "combat/FORCEcolin.h"
#include "combat/FlyShaddow.h"
#include "combat/HealthPLUI.h"
#include "combat/Heathbar.h"
#include "combat/PlaySoundTrigger.h"
#include "combat/SAMrocket.h"
#include "combat/TurretfireAAA.h"
#include "engine/level/level_library.h"
#include "engine/world/component_registry.h"

namespace valdora {

void registerCombatScripts(engine::ComponentRegistry& registry) {
    // Each string is the same as the class's typeName(), so a renamed script needs both changed
    // together.
    registry.add<Heathbar>("Heathbar");
    registry.add<HealthPLUI>("HealthPLUI");
    registry.add<SAMrocket>("SAMrocket");
    registry.add<TurretfireAAA>("TurretfireAAA");
    registry.add<AAbullets>("AAbullets");
    registry.add<FORCEcolin>("FORCEcolin");
    registry.add<DestroyGameOBJ>("DestroyGameOBJ");
    registry.add<PlaySoundTrigger>("PlaySoundTrigger");
    registry.add<FlyShaddow>("FlyShaddow");
}

void declareCombatLevelRules(engine::LevelLibrary& library) {
    // These four are the lists handed to randomElement, which has nothing to pick from an empty
    // one. The second string repeats the field name given in describe and must follow it if that
    // changes.
    library.requireNonEmpty("Heathbar", "PlaneCrash");
    library.requireNonEmpty("Heathbar", "playsoundclip");
    library.requireNonEmpty("SAMrocket", "explosion");
    library.requireNonEmpty("PlaySoundTrigger", "playsoundclip");
}

}  // namespace valdora
