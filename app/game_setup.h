#pragma once
#include <string>

#include "engine/level/level_warnings.h"

namespace engine {
class Application;
class LevelLibrary;
}  // namespace engine

namespace valdora {

// Where the game keeps what it ships and what the user may override.
std::string projectSettingsFile();  // settings/app.json of the source tree
std::string userSettingsFile();     // $XDG_CONFIG_HOME/valdora/app.json, else ~/.config/...

// What the game's scripts cannot do without, so `valdora check` and every scene load refuse
// level data that lacks it before the scene starts.
void declareLevelRules(engine::LevelLibrary& library);

// What `valdora check --warn` counts as a likely mistake in this game's level data: the tap
// targets of the ship controllers and the rescue, the sea, the ice.
engine::WarningRules warningRules();

// Everything a new Application needs before its first scene: the application settings in
// app.state<AppSettings>() (project file, then the user's overrides).
void prepareGame(engine::Application& app, const std::string& userSettings = userSettingsFile());

}  // namespace valdora
