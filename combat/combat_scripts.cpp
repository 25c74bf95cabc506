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
#include "engine/world/component_registry.h"

namespace valdora {

void registerCombatScripts(engine::ComponentRegistry& registry) {
    registry.add<Heathbar>("Heathbar", true);
    registry.add<HealthPLUI>("HealthPLUI", true);
    registry.add<SAMrocket>("SAMrocket", true);
    registry.add<TurretfireAAA>("TurretfireAAA", true);
    registry.add<AAbullets>("AAbullets", true);
    registry.add<FORCEcolin>("FORCEcolin", true);
    registry.add<DestroyGameOBJ>("DestroyGameOBJ", true);
    registry.add<PlaySoundTrigger>("PlaySoundTrigger", true);
    registry.add<FlyShaddow>("FlyShaddow", true);
}

}  // namespace valdora
