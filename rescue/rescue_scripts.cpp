/*
 * Ties script type names to their classes for the component registry and states what level data
 * must supply for two of them.
 */
#include "rescue/rescue_scripts.h"

#include "engine/level/level_library.h"
#include "engine/world/component_registry.h"
#include "rescue/Countdown.h"
#include "rescue/EnableDissable.h"
#include "rescue/LevelScoreTotal.h"
#include "rescue/RESCUEmission.h"
#include "rescue/ShipFeatures.h"
#include "rescue/lifeboat.h"

namespace valdora {

void registerRescueScripts(engine::ComponentRegistry& registry) {
    registry.add<EnableDissable>("EnableDissable");
    registry.add<lifeboat>("lifeboat");
    registry.add<Countdown>("Countdown");
    // EnableDissable looks this script up by the same string, so the two spellings must agree.
    registry.add<RESCUEmission>("RESCUEmission");
    registry.add<ShipFeatures>("ShipFeatures");
    registry.add<LevelScoreTotal>("LevelScoreTotal");
}

void declareRescueLevelRules(engine::LevelLibrary& library) {
    // SKIP() draws a random group from this list.
    library.requireNonEmpty("EnableDissable", "LifeBoats");
    library.require("lifeboat", "lifeboataway", "lifeboatdeploy", "a lowered lifeboat becomes one of them");
}

}  // namespace valdora
