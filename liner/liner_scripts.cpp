#include "liner/liner_scripts.h"

#include "engine/component_registry.h"

namespace valdora {

void registerLinerScripts(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace valdora
