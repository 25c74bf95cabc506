#include "app/game_start.h"

#include <ostream>

#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"

namespace valdora {

GameStart::GameStart(std::string command, const std::string& scenesDir, std::ostream& err)
    : scenesDir_(scenesDir), err_(err), game_(scenesDir), replay_(std::move(command), err) {}

GameStart::~GameStart() = default;

bool GameStart::loadReplay(const std::string& path) { return replay_.load(path, scenesDir_); }

engine::Application& GameStart::makeApplication(const std::string& prefsPath, uint64_t seed, bool openUrls) {
    engine::AppConfig config;
    config.prefsPath = replay_.prefsPath(prefsPath);
    config.seed = replay() ? replay()->header.seed : seed;
    config.openUrls = openUrls;
    config.trace = trace_.stream();
    config.log = &err_;
    app_ = std::make_unique<engine::Application>(config, game_.registry(), &game_.library());
    replay_.prepare(*app_);
    return *app_;
}

bool GameStart::loadScene(const std::string& name) {
    try {
        app_->loadSceneNow(name);
    } catch (const engine::LevelDataError& e) {
        err_ << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace valdora
