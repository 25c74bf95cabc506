#pragma once

namespace engine {
class ComponentRegistry;
}

namespace valdora {
// The scripts of combat/, listed once; the application gathers every folder's list.
void registerCombatScripts(engine::ComponentRegistry& registry);
}  // namespace valdora
