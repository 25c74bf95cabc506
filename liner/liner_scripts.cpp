/*
 * Registers the liner's scripts under their type names and makes the fields the sinking timeline
 * uses required level data.
 */
#include "liner/liner_scripts.h"

#include <string>
#include <string_view>

#include "engine/level/level_library.h"
#include "engine/world/component_registry.h"
#include "liner/StruckShape.h"
#include "liner/UserControl.h"

namespace valdora {

void registerLinerScripts(engine::ComponentRegistry& registry) {
    registry.add<UserControl>("UserControl");
    registry.add<StruckShape>("StruckShape");
}

void declareLinerLevelRules(engine::LevelLibrary& library) {
    // The names come from the timeline itself, so a step using another field extends the rule
    // without a change here.
    for (std::string_view field : UserControl::requiredTimelineFields())
        library.require("UserControl", std::string(field), "Valdora", "the sinking timeline acts on it");
}

}  // namespace valdora
