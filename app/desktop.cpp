#include "app/desktop.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "app/folder_watcher.h"
#include "app/game_start.h"
#include "app/level_reloader.h"
#include "app/replay_frames.h"
#include "app/replay_recorder.h"
#include "app/window_driver.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/scene.h"
#include "frontend/controls/settings_file.h"
#include "frontend/shell/desktop_front_end.h"
#include "frontend/shell/frame_stats.h"
#include "liner/SinkingTimeline.h"
#include "liner/UserControl.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
// Fixed time step of a run with a frame count: 120 frames always come to 2 seconds of play,
// however long each took to draw.
constexpr double kScreenshotFrame = 1.0 / 60.0;
constexpr double kDisplayHz = 60.0;  // what a display shows, near enough
// The mesh the ice levels lay out as their sea; the window draws its own sea in its place.
constexpr const char* kSeaMesh = "Sea";

// An explicitly asked scene is returned unchecked, so a wrong name is left for the scene load to
// deal with.
std::string startingScene(const engine::LevelLibrary& library, const std::string& asked) {
    if (!asked.empty()) return asked;
    const std::vector<std::string> names = library.sceneNames();
    const bool hasMenu = std::find(names.begin(), names.end(), scenes::Menu) != names.end();
    return hasMenu ? scenes::Menu : scenes::Iceberg;
}

// Where the liner's sinking has got to, for the designer overlay.
std::optional<frontend::TimelineProgress> sinkingProgress(const engine::Scene& scene) {
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        const auto* control = object->getComponent<UserControl>();
        if (!control || !control->Valdora) continue;
        const std::optional<UserControl::TimelinePlace> place = control->timelinePlace();
        if (!place) return std::nullopt;
        const std::vector<TimelineStep>& steps = SinkingTimeline::steps();
        frontend::TimelineProgress p;
        p.step = place->step;
        p.steps = steps.size();
        p.ranAt = place->ranAt;
        p.what = SinkingTimeline::summary(steps[place->step]);
        if (!steps[place->step].last() && place->step + 1 < steps.size()) {
            p.nextAt = place->ranAt + steps[place->step].wait;
            p.nextWhat = SinkingTimeline::summary(steps[place->step + 1]);
        }
        return p;
    }
    return std::nullopt;
}

}  // namespace

int playInWindow(const PlayOptions& o) {
    GameStart start("valdora play", o.scenesDir, std::cerr);
    OutputPaths files;
    files.read("--input", o.inputPath);
    files.read("--replay", o.replayPath);
    files.write("--trace", o.tracePath);
    files.write("--record", o.recordPath);
    files.write("--screenshot", o.screenshot);
    for (const TimedPicture& p : o.pictures) files.write("--screenshot-at", p.file);
    if (!start.checkFiles(o.prefsPath, !o.replayPath.empty(), std::move(files))) return kDesktopBadCommandLine;
    if (!start.loadReplay(o.replayPath)) return kDesktopBadReplay;
    const Replay* replay = start.replay();
    if (!start.openTrace(o.tracePath)) {
        std::cerr << "valdora play: cannot write the trace to " << o.tracePath << "\n";
        return kDesktopBadCommandLine;
    }
    // The player's settings; a damaged file is kept aside and the defaults play. A driven or
    // timed run is nobody's game: it reads only a file it is given, so its keys play as
    // `run` plays them.
    const bool player = o.script == std::nullopt && o.replayPath.empty() && o.frames == 0;
    const std::string settingsPath =
        !o.settingsPath.empty() ? o.settingsPath : (player ? frontend::SettingsFile::userPath() : std::string());
    frontend::SettingsFile::Loaded settings;
    if (!settingsPath.empty()) settings = frontend::SettingsFile(settingsPath).load();
    if (settings.message) std::cerr << "valdora play: " << *settings.message << "\n";
    RunOptions script;
    if (o.script) {
        script = *o.script;
        script.keys = settings.settings.keys;
        script.pad = settings.settings.pad;
    }
    engine::LevelLibrary& library = start.game().library();
    engine::Application& app =
        start.makeApplication(o.prefsPath, o.script ? o.script->seed : o.seed, !replay && !o.script);
    const std::string first =
        replay ? replay->header.scene : startingScene(library, o.script ? o.script->scene : o.scene);

    std::unique_ptr<ReplayRecorder> recorder;
    if (!o.recordPath.empty()) {
        try {
            recorder =
                std::make_unique<ReplayRecorder>(app, o.recordPath, ReplayRecorder::headerFor(app, first, o.scenesDir));
        } catch (const ReplayError& e) {
            std::cerr << "valdora play: " << e.what() << "\n";
            return kDesktopBadCommandLine;
        }
    }
    if (!start.loadScene(first)) return kDesktopBadLevelData;

    std::unique_ptr<FrameSource> source;
    if (replay) source = std::make_unique<ReplayFrames>(app, *replay, o.replayPath);
    if (o.script) source = std::make_unique<ScriptedFrames>(app, script);
    std::unique_ptr<WindowDriver> driver;
    if (source) driver = std::make_unique<WindowDriver>(*source, o.pictures, !o.fast, o.shrink, o.drawFrom);

    frontend::FrontEndOptions options;
    options.looks = [&library](engine::AssetKind kind, const std::string& name) { return library.asset(kind, name); };
    options.clipDir = o.scenesDir;
    options.renderer.fadeProperty = material::Transparency;
    options.renderer.seaTag = tags::SeaSurface;
    options.renderer.clearViewTag = tags::IceBurg;
    options.renderer.seaMesh = kSeaMesh;
    options.menuScene = scenes::Menu;
    // The command line's choice, else the player's, else the renderer's.
    const frontend::PlayerSettings& chosen = settings.settings;
    options.multisamples = o.tuning.multisamples >= 0 ? o.tuning.multisamples
                           : chosen.smoothing         ? *chosen.smoothing
                                                      : frontend::FrontEndOptions::kAutoMultisamples;
    options.renderScale = o.tuning.renderScale >= 0.0f ? o.tuning.renderScale
                          : chosen.renderScale         ? *chosen.renderScale
                                                       : frontend::FrontEndOptions::kAutoRenderScale;
    options.settings = chosen;
    // Only a player's own game opens where the last one was and keeps what was changed; a
    // driven or timed run is the same window every time and leaves the file alone.
    const bool live = !driver && o.frames == 0;
    // A driven run given a settings file of its own opens at that file's size too (pictures
    // of other windows).
    if (live || !o.settingsPath.empty()) {
        options.width = chosen.window.width;
        options.height = chosen.window.height;
        options.x = chosen.window.x;
        options.y = chosen.window.y;
    }
    if (live) {
        if (!settingsPath.empty())
            options.saveSettings = [settingsPath](const frontend::PlayerSettings& s) {
                if (const auto refused = frontend::SettingsFile(settingsPath).save(s))
                    std::cerr << "valdora play: the settings could not be saved: " << *refused << "\n";
            };
    } else {
        if (o.settingsPath.empty()) options.settings.window = {};
        // A run that is not a player's shows the first level's hint only when asked to by
        // a settings file of its own.
        if (o.settingsPath.empty()) options.settings.steeringHintSeen = true;
    }
    options.offscreenOk = o.frames > 0 || (driver && o.fast);
    // A player's game and a driven one at its own pace wait for the display between frames;
    // a script of more frames a second than a display shows is drawn flat out all the same.
    options.paced = o.frames == 0 && (!driver || (!o.fast && (!o.script || o.script->fps <= kDisplayHz)));
    options.designerOverlay = o.designerOverlay;
    options.timeline = sinkingProgress;
    std::unique_ptr<FolderWatcher> watcher;
    if (o.watchLevels) watcher = std::make_unique<FolderWatcher>(o.scenesDir);
    int code = kDesktopDone;
    try {
        frontend::DesktopFrontEnd window(app, std::move(options));
        frontend::RunLimits limits;
        limits.frames = o.frames;
        limits.fixedDelta = o.frames > 0 ? kScreenshotFrame : 0.0;
        limits.seconds = o.seconds;
        limits.captureLast = !o.screenshot.empty();
        limits.driver = driver.get();
        std::unique_ptr<LevelReloader> reloader;
        if (watcher) {
            LevelReloader::Display shown{[&window](const std::string& problem) { window.showProblem(problem); },
                                         [&window] { window.forgetLooks(); }};
            reloader = std::make_unique<LevelReloader>(app, library, *watcher, o.keepPose, &std::cerr, shown);
            limits.betweenFrames = [&reloader] { reloader->poll(); };
        }
        frontend::FrameStats stats;
        if (o.tuning.stats) limits.stats = &stats;
        window.run(limits);
        if (o.tuning.stats) {
            std::cout << "stats: scene=" << (app.scene() ? app.scene()->name() : first) << " renderer=\""
                      << window.rendererName() << "\" multisamples=" << window.multisamples()
                      << " render_scale=" << window.renderScale()
                      << " lowest_render_scale=" << window.lowestRenderScale()
                      << " render_scale_changes=" << window.renderScaleChanges() << "\n";
            stats.report(std::cout);
        }
        if (!o.screenshot.empty() && !frontend::savePng(o.screenshot, shrunk(window.lastFrame(), o.shrink))) {
            std::cerr << "valdora play: cannot write the screenshot to " << o.screenshot << "\n";
            code = kDesktopOutputFailed;
        }
        if (driver) {
            for (const std::string& file : driver->failed()) {
                std::cerr << "valdora play: cannot write the picture to " << file << "\n";
                code = kDesktopOutputFailed;
            }
            for (const TimedPicture& p : driver->missed()) {
                std::cerr << "valdora play: no picture " << p.file << ": the run ended at " << source->clock()
                          << " s of the runner's clock, before " << p.time << " s\n";
                code = kDesktopOutputFailed;
            }
        }
    } catch (const frontend::FrontEndError& e) {
        std::cerr << "valdora play: " << e.what() << "\n";
        return kDesktopNoWindow;
    } catch (const ReplayError& e) {
        start.refuse(e);
        return kDesktopBadReplay;
    }
    if (recorder && !recorder->finish()) {
        std::cerr << "valdora play: cannot write the replay to " << o.recordPath << "\n";
        code = kDesktopOutputFailed;
    }
    if (!start.finishTrace()) code = kDesktopOutputFailed;
    return code;
}

}  // namespace valdora

extern "C" int valdora_play_in_window(const valdora::PlayOptions* options) { return valdora::playInWindow(*options); }
