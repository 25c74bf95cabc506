#include "liner/liner_scripts.h"

#include "engine/world/component_registry.h"
#include "liner/UserControl.h"

namespace valdora {

void registerLinerScripts(engine::ComponentRegistry& registry) { registry.add<UserControl>("UserControl", true); }

}  // namespace valdora
