#pragma once

namespace engine {
class ComponentRegistry;
}

namespace valdora {
// The scripts of menus/, listed once; the application gathers every folder's list.
void registerMenusScripts(engine::ComponentRegistry& registry);
}  // namespace valdora
