#pragma once

namespace engine {
class ComponentRegistry;
class LevelLibrary;
}  // namespace engine

namespace valdora {
// Every component type the game's level data may name: the engine's own and each game
// folder's scripts.
void registerGameComponents(engine::ComponentRegistry& registry);
// What the game's scripts cannot do without, each folder's own, so `valdora check` and every
// scene load refuse level data that lacks it before the scene starts.
void declareLevelRules(engine::LevelLibrary& library);
}  // namespace valdora
