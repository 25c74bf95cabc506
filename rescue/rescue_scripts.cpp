#include "rescue/rescue_scripts.h"

#include "engine/component_registry.h"

namespace valdora {

void registerRescueScripts(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace valdora
