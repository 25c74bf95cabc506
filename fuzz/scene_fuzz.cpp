// A whole scene: any bytes are refused with a LevelDataError, or built against the shipped
// templates and assets and played for a few frames, with every trace line valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"

namespace {

constexpr const char* kFuzzScene = "Fuzz";

// The scene under test by its name; any other scene it asks for is missing, which the
// engine reports and survives, so each input plays only itself.
class OneScene : public engine::SceneSource {
public:
    explicit OneScene(std::shared_ptr<const engine::SceneBlueprint> scene) : scene_(std::move(scene)) {}
    std::shared_ptr<const engine::SceneBlueprint> sceneBlueprint(const std::string& name) override {
        if (name == kFuzzScene) return scene_;
        throw engine::LevelDataError(name, {}, "", "no such scene while fuzzing");
    }

private:
    std::shared_ptr<const engine::SceneBlueprint> scene_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static valdora::GameSetup shipped(std::string(VALDORA_SOURCE_DIR) + "/scenes");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const engine::SceneBlueprint> validated;
    try {
        validated = shipped.library().sceneFromText(kFuzzScene, "fuzz.json", text);
    } catch (const engine::LevelDataError& e) {
        if (std::getenv("VALDORA_FUZZ_VERBOSE")) std::fprintf(stderr, "refused: %s\n", e.what());
        return 0;
    }
    OneScene scenes(validated);
    std::ostringstream trace, log;
    engine::AppConfig config;
    config.trace = &trace;
    config.log = &log;
    engine::Application app(config, shipped.registry(), &scenes);
    valdora::prepareGame(app, "");
    app.loadSceneNow(kFuzzScene);
    valdora::RunOptions options;
    options.scene = kFuzzScene;
    options.seconds = 1.0;
    options.fps = 30.0;
    valdora::HeadlessRunner(app, options).run();

    std::istringstream lines(trace.str());
    for (std::string line; std::getline(lines, line);) {
        if (!nlohmann::json::accept(line)) {
            std::fprintf(stderr, "trace line is not JSON: %s\n", line.c_str());
            std::abort();
        }
    }
    return 0;
}
