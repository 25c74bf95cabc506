#pragma once

namespace engine {
class ComponentRegistry;
class LevelLibrary;
}  // namespace engine

namespace valdora {
// The scripts of sinking/, listed once, and what level data must give them: the application
// gathers every folder's lists.
void registerSinkingScripts(engine::ComponentRegistry& registry);
// Rules a scene is refused by at load (and by `valdora check`) where these scripts would
// otherwise fail later, at the moment they reach for what is missing.
void declareSinkingLevelRules(engine::LevelLibrary& library);
}  // namespace valdora
