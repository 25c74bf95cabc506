#pragma once

namespace engine {
class ComponentRegistry;
}

namespace valdora {
// The scripts of liner/, listed once; the application gathers every folder's list.
void registerLinerScripts(engine::ComponentRegistry& registry);
}  // namespace valdora
