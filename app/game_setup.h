#pragma once
#include <memory>
#include <string>

#include "app/game_registry.h"
#include "engine/level/level_warnings.h"
#include "engine/world/component_registry.h"

namespace engine {
class Application;
class LevelLibrary;
}  // namespace engine

namespace valdora {

// Where the game keeps what it ships and what the user may override.
std::string projectSettingsFile();  // settings/app.json of the source tree
std::string userSettingsFile();     // $XDG_CONFIG_HOME/valdora/app.json, else ~/.config/...

// What `valdora check --warn` counts as a likely mistake in this game's level data: the tap
// targets of the ship controllers and the rescue, the sea, the ice.
engine::WarningRules warningRules();

// What every way of playing or checking the game starts from: every component type the level
// data may name, and the level data in `scenesDir` read against them with the level rules
// declared. Made once; each game plays a new Application over it.
class GameSetup {
public:
    explicit GameSetup(std::string scenesDir);
    ~GameSetup();
    GameSetup(const GameSetup&) = delete;
    GameSetup& operator=(const GameSetup&) = delete;

    const engine::ComponentRegistry& registry() const { return registry_; }
    engine::LevelLibrary& library() { return *library_; }

private:
    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::LevelLibrary> library_;  // reads registry_
};

// Everything a new Application needs before its first scene: the application settings in
// app.state<AppSettings>() (project file, then the user's overrides).
void prepareGame(engine::Application& app, const std::string& userSettings = userSettingsFile());

}  // namespace valdora
