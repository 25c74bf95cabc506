/*
 * Builds what a game starts from: the filled component registry with the level library over it,
 * the warning rules, and the settings of a new application. The first two are made once per
 * GameSetup, while prepareGame() is called for each application.
 */
#include "app/game_setup.h"

#include <cstdlib>

#include "app/game_registry.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "menus/AppSettings.h"
#include "menus/vocabulary.h"

namespace valdora {

std::string projectSettingsFile() { return std::string(VALDORA_SOURCE_DIR) + "/settings/app.json"; }

std::string userSettingsFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute path counts: with XDG_CONFIG_HOME set to `config`, HOME is tried instead.
    // With neither usable the result is empty.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/valdora/app.json";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/valdora/app.json";
    return {};
}

engine::WarningRules warningRules() {
    engine::WarningRules rules;
    rules.taps.push_back({"UserControl", "Maskedlayers", {tags::Forward, tags::Back, tags::Left, tags::Right}});
    rules.taps.push_back({"RESCUEmission", "Maskedlayers", {tags::AntHome}});
    rules.seaTag = tags::SeaSurface;
    rules.obstacleTag = tags::IceBurg;
    return rules;
}

GameSetup::GameSetup(std::string scenesDir) {
    // The order matters: the library reads the registry, so the types come first, and the rules
    // are declared before a caller can reach the library.
    registerGameComponents(registry_);
    library_ = std::make_unique<engine::LevelLibrary>(std::move(scenesDir), registry_);
    declareLevelRules(*library_);
}

GameSetup::~GameSetup() = default;

void prepareGame(engine::Application& app, const std::string& userSettings) {
    app.state<AppSettings>() =
        loadAppSettings(projectSettingsFile(), userSettings, [&app](const std::string& m) { app.warn(m); });
}

}  // namespace valdora
