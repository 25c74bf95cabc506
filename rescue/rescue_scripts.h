#pragma once

namespace engine {
class ComponentRegistry;
}

namespace valdora {
// The scripts of rescue/, listed once; the application gathers every folder's list.
void registerRescueScripts(engine::ComponentRegistry& registry);
}  // namespace valdora
