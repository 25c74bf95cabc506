#include "rescue/rescue_scripts.h"

#include "engine/world/component_registry.h"
#include "rescue/Countdown.h"
#include "rescue/EnableDissable.h"
#include "rescue/LevelScoreTotal.h"
#include "rescue/RESCUEmission.h"
#include "rescue/ShipFeatures.h"
#include "rescue/lifeboat.h"

namespace valdora {

void registerRescueScripts(engine::ComponentRegistry& registry) {
    registry.add<EnableDissable>("EnableDissable", true);
    registry.add<lifeboat>("lifeboat", true);
    registry.add<Countdown>("Countdown", true);
    registry.add<RESCUEmission>("RESCUEmission", true);
    registry.add<ShipFeatures>("ShipFeatures", true);
    registry.add<LevelScoreTotal>("LevelScoreTotal", true);
}

}  // namespace valdora
