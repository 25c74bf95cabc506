#include "menus/menus_scripts.h"

#include "engine/component_registry.h"

namespace valdora {

void registerMenusScripts(engine::ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace valdora
