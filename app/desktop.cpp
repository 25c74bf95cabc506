#include "app/desktop.h"

#include <algorithm>
#include <iostream>

#ifdef VALDORA_DESKTOP
#include "app/game_registry.h"
#include "app/game_setup.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/level_data_error.h"
#include "engine/level_library.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"
#include "frontend/desktop_front_end.h"
#include "frontend/frame_stats.h"
#include "menus/vocabulary.h"
#endif

namespace valdora {

#ifdef VALDORA_DESKTOP

namespace {
constexpr double kScreenshotFrame = 1.0 / 60.0;
// The mesh the ice levels lay out as their sea; the window draws its own sea in its place.
constexpr const char* kSeaMesh = "Sea";

std::string startingScene(const engine::LevelLibrary& library, const std::string& asked) {
    if (!asked.empty()) return asked;
    const std::vector<std::string> names = library.sceneNames();
    const bool hasMenu = std::find(names.begin(), names.end(), scenes::Menu) != names.end();
    return hasMenu ? scenes::Menu : scenes::Iceberg;
}
}  // namespace

int runDesktop(const std::string& scenesDir, const std::string& scene, const std::string& prefsPath, uint64_t frames,
               const std::string& screenshot, const WindowTuning& tuning) {
    engine::ComponentRegistry registry;
    registerGameComponents(registry);
    engine::LevelLibrary library(scenesDir, registry);

    engine::AppConfig config;
    config.prefsPath = prefsPath.empty() ? engine::PrefsStore::defaultPath() : prefsPath;
    config.openUrls = true;
    config.log = &std::cerr;
    engine::Application app(config, registry, &library);
    prepareGame(app);
    const std::string first = startingScene(library, scene);
    try {
        app.loadSceneNow(first);
    } catch (const engine::LevelDataError& e) {
        std::cerr << e.what() << "\n";
        return kDesktopBadLevelData;
    }

    frontend::FrontEndOptions options;
    options.looks = [&library](engine::AssetKind kind, const std::string& name) { return library.asset(kind, name); };
    options.clipDir = scenesDir;
    options.renderer.fadeProperty = material::Transparency;
    options.renderer.seaTag = tags::SeaSurface;
    options.renderer.seaMesh = kSeaMesh;
    options.multisamples = tuning.multisamples < 0 ? frontend::FrontEndOptions::kAutoMultisamples : tuning.multisamples;
    options.offscreenOk = frames > 0;
    try {
        frontend::DesktopFrontEnd window(app, std::move(options));
        frontend::RunLimits limits;
        limits.frames = frames;
        limits.fixedDelta = frames > 0 ? kScreenshotFrame : 0.0;
        limits.captureLast = !screenshot.empty();
        frontend::FrameStats stats;
        if (tuning.stats) limits.stats = &stats;
        window.run(limits);
        if (tuning.stats) {
            std::cout << "stats: scene=" << (app.scene() ? app.scene()->name() : first) << " renderer=\""
                      << window.rendererName() << "\" multisamples=" << window.multisamples() << "\n";
            stats.report(std::cout);
        }
        if (!screenshot.empty() && !frontend::savePng(screenshot, window.lastFrame())) {
            std::cerr << "valdora play: cannot write the screenshot to " << screenshot << "\n";
            return kDesktopScreenshotFailed;
        }
    } catch (const frontend::FrontEndError& e) {
        std::cerr << "valdora play: " << e.what() << "\n";
        return kDesktopNoWindow;
    }
    return kDesktopDone;
}

#else

int runDesktop(const std::string&, const std::string&, const std::string&, uint64_t, const std::string&,
               const WindowTuning&) {
    std::cerr << "valdora play: this build has no desktop front end (SDL2, OpenGL, OpenAL or Dear ImGui was "
                 "missing when it was configured); run tools/install-deps and configure again, or play headless "
                 "with `valdora run` or `valdora demo`\n";
    return kDesktopNoWindow;
}

#endif

}  // namespace valdora
