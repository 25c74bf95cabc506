#include "sinking/sinking_scripts.h"

#include "engine/component_registry.h"

namespace valdora {

void registerSinkingScripts(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace valdora
