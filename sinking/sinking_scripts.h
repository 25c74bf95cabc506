#pragma once

namespace engine {
class ComponentRegistry;
}

namespace valdora {
// The scripts of sinking/, listed once; the application gathers every folder's list.
void registerSinkingScripts(engine::ComponentRegistry& registry);
}  // namespace valdora
