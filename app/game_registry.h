#pragma once

namespace engine {
class ComponentRegistry;
}

namespace valdora {
// Every component type the game's level data may name: the engine's own and each game
// folder's scripts.
void registerGameComponents(engine::ComponentRegistry& registry);
}  // namespace valdora
