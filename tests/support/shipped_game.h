#pragma once
// The game over its shipped level data, level rules declared and settings prepared, started
// headless in one scene with its log kept apart: what the tests that play the real levels
// start from.
#include <sstream>
#include <string>

#include "app/game_registry.h"
#include "app/game_setup.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "support/game_registry.h"

namespace testing_support {

class ShippedGame {
public:
    explicit ShippedGame(const std::string& scene, engine::AppConfig config = {})
        : library_(VALDORA_SOURCE_DIR "/scenes", gameRegistry()), app_(withLog(config), gameRegistry(), withRules()) {
        valdora::prepareGame(app_, "");
        app_.loadSceneNow(scene);
    }

    engine::Application& app() { return app_; }
    engine::LevelLibrary& library() { return library_; }
    std::string log() const { return log_.str(); }

private:
    engine::AppConfig withLog(engine::AppConfig config) {
        config.log = &log_;
        return config;
    }
    engine::LevelLibrary* withRules() {
        valdora::declareLevelRules(library_);
        return &library_;
    }

    std::ostringstream log_;  // before app_, which writes to it until it goes
    engine::LevelLibrary library_;
    engine::Application app_;
};

}  // namespace testing_support
