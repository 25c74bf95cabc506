// valdora: the game's one executable. `run` plays a scene headless and writes the trace,
// `check` validates level data, `demo` plays the story headless, `play` opens a window.
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

#include "app/demo.h"
#include "app/desktop.h"
#include "app/game_registry.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "app/option_checks.h"
#include "app/pose_watch.h"
#include "app/replay_frames.h"
#include "app/replay_start.h"
#include "app/trace_output.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/scene.h"

namespace {

enum ExitCode { kDone = 0, kBadCommandLine = 2, kBadLevelData = 3, kBadInputScript = 4 };

std::string defaultScenesDir() { return std::string(VALDORA_SOURCE_DIR) + "/scenes"; }

int runCommand(const std::string& scenesDir, valdora::RunOptions options, const std::string& prefsPath,
               const std::string& tracePath, const std::string& replayPath) {
    engine::ComponentRegistry registry;
    valdora::registerGameComponents(registry);
    engine::LevelLibrary library(scenesDir, registry);
    valdora::declareLevelRules(library);

    valdora::ReplayStart start("valdora run", std::cerr);
    if (!start.load(replayPath, scenesDir)) return kBadInputScript;
    const valdora::Replay* replay = start.replay();
    if (replay) {
        options.scene = replay->header.scene;
        options.seed = replay->header.seed;
    }

    valdora::TraceOutput trace;
    if (!trace.open(tracePath)) {
        std::cerr << "valdora: cannot write the trace to " << tracePath << "\n";
        return kBadCommandLine;
    }

    engine::AppConfig config;
    config.prefsPath = start.prefsPath(prefsPath);
    config.seed = options.seed;
    config.trace = trace.stream();
    config.log = &std::cerr;
    engine::Application app(config, registry, &library);
    start.prepare(app);
    try {
        app.loadSceneNow(options.scene);
    } catch (const engine::LevelDataError& e) {
        std::cerr << e.what() << "\n";
        return kBadLevelData;
    }
    valdora::RunSummary s;
    if (replay) {
        valdora::ReplayFrames frames(app, *replay, replayPath);
        try {
            const uint64_t played = valdora::playAll(app, frames);
            s = valdora::summarise(app, played, frames.clock());
        } catch (const valdora::ReplayError& e) {
            start.refuse(e);
            return kBadInputScript;
        }
    } else {
        valdora::HeadlessRunner runner(app, options);
        s = runner.run();
    }
    if (!trace.toStandardOutput()) {
        std::cerr << "valdora: played " << s.frames << " frames (" << s.runnerSeconds << " s of the runner's clock, "
                  << s.gameSeconds << " game seconds); last scene \"" << s.finalScene << "\"\n";
    }
    return kDone;
}

int checkCommand(const std::string& scenesDir, const std::vector<std::string>& files) {
    engine::ComponentRegistry registry;
    valdora::registerGameComponents(registry);
    engine::LevelLibrary library(scenesDir, registry);
    valdora::declareLevelRules(library);
    std::vector<std::string> targets = files;
    try {
        if (targets.empty()) {
            for (const std::string& name : library.sceneNames()) library.sceneSpec(name);
            std::cout << "valdora check: " << library.sceneNames().size() << " scenes are sound\n";
            return kDone;
        }
        for (const std::string& f : targets) library.check(f);
        std::cout << "valdora check: " << targets.size() << " files are sound\n";
    } catch (const engine::LevelDataError& e) {
        std::cerr << e.what() << "\n";
        return kBadLevelData;
    }
    return kDone;
}

// "T:FILE", T in seconds of the runner's clock.
std::optional<valdora::TimedPicture> parseTimedPicture(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    double time = 0.0;
    const char* begin = text.data();
    const char* end = text.data() + colon;
    const auto [ptr, ec] = std::from_chars(begin, end, time, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(time) || time < 0.0) return std::nullopt;
    return valdora::TimedPicture{time, text.substr(colon + 1)};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Valdora: steer a great liner through the ice"};
    cli.require_subcommand(1);
    std::string scenesDir = defaultScenesDir();
    cli.add_option("--scenes", scenesDir, "Folder of level data")->check(CLI::ExistingDirectory);

    valdora::RunOptions run;
    std::string inputPath, prefsPath, tracePath, untilScene, runReplay;
    auto* runCmd = cli.add_subcommand("run", "Play a scene headless and write its trace");
    auto* runScene = runCmd->add_option("--scene", run.scene, "Scene to start in");
    // Only existence is checked here: the loaders name a folder given for a file, with the
    // exit code of what they read.
    auto* runInput = runCmd->add_option("--input", inputPath, "Input script")->check(CLI::ExistingPath);
    auto* runSeconds = runCmd->add_option("--seconds", run.seconds, "Seconds of the runner's clock to play")
                           ->check(valdora::finiteNumber(0.0, valdora::kMaxRunSeconds, true));
    auto* runUntil = runCmd->add_option("--until-scene", untilScene, "Stop after the first frame played in this scene");
    auto* runFps = runCmd->add_option("--fps", run.fps, "Frames per second of the runner's clock")
                       ->check(valdora::finiteNumber(1.0, valdora::kMaxFps));
    auto* runSeed = runCmd->add_option("--seed", run.seed, "Seed of the game's random draws");
    auto* runPrefs =
        runCmd->add_option("--prefs", prefsPath, "Preference store file (default: the user's data folder)");
    runCmd->add_option("--trace", tracePath, "Trace file, or - for standard output");
    std::string watch;
    runCmd->add_option("--watch", watch, "Trace the pose of these objects every frame")
        ->type_name("PATH[,PATH...]")
        ->check(CLI::Validator(valdora::PoseWatch::problemWithPaths, "PATH[,PATH...]"));
    // A replay is the whole game: its scene, seed, frame times, input and store.
    runCmd->add_option("--replay", runReplay, "Replay a game recorded with `play --record` instead")
        ->excludes(runScene)
        ->excludes(runInput)
        ->excludes(runSeconds)
        ->excludes(runUntil)
        ->excludes(runFps)
        ->excludes(runSeed)
        ->excludes(runPrefs);

    std::vector<std::string> checkFiles;
    auto* checkCmd = cli.add_subcommand("check", "Validate level data (every scene when no file is named)");
    checkCmd->add_option("files", checkFiles, "Level-data files")->check(CLI::ExistingPath);

    valdora::DemoOptions demo;
    auto* demoCmd = cli.add_subcommand("demo", "Play the whole story headless and tell what happened");
    demoCmd->add_option("--story", demo.storyPath, "Input script of the story (default: the shipped one)")
        ->check(CLI::ExistingFile);
    demoCmd->add_option("--trace", demo.tracePath, "Also write the trace to this file");
    demoCmd->add_option("--seed", demo.seed, "Seed of the game's random draws");

    valdora::PlayOptions play;
    std::string playInput, playUntil;
    double playFps = 60.0;
    std::vector<std::string> playPictures;
    auto* playCmd = cli.add_subcommand("play", "Play in a window");
    auto* playScene = playCmd->add_option("--scene", play.scene, "Scene to start in (default: the main menu)");
    auto* playPrefs =
        playCmd->add_option("--prefs", play.prefsPath, "Preference store file (default: the user's data folder)");
    auto* playFrames = playCmd->add_option("--frames", play.frames, "Stop after this many frames of 1/60 s");
    playCmd->add_option("--screenshot", play.screenshot, "Write the last frame drawn to this PNG file");
    auto* playInputOpt =
        playCmd->add_option("--input", playInput, "Play an input script instead of the player, as run does")
            ->check(CLI::ExistingFile);
    playCmd->add_option("--seconds", play.seconds, "Seconds of the runner's clock to play (with --input: default 60)")
        ->check(valdora::finiteNumber(0.0, valdora::kMaxRunSeconds, true));
    auto* playUntilOpt = playCmd->add_option("--until-scene", playUntil,
                                             "Stop after the first frame played in this scene (with --input)");
    auto* playFpsOpt = playCmd->add_option("--fps", playFps, "Frames per second of the runner's clock (with --input)")
                           ->check(valdora::finiteNumber(1.0, valdora::kMaxFps));
    auto* playSeed = playCmd->add_option("--seed", play.seed, "Seed of the game's random draws");
    playCmd->add_option("--screenshot-at", playPictures,
                        "T:FILE, a PNG of the frame at T seconds of the runner's clock (repeatable; with "
                        "--input or --replay)");
    playCmd->add_option("--screenshot-shrink", play.shrink, "Write pictures this many times smaller than the window")
        ->check(CLI::Range(1, 8));
    playCmd->add_flag("--fast", play.fast, "With --input or --replay: as fast as frames draw");
    double playDrawFrom = 0.0;
    auto* playDrawFromOpt =
        playCmd
            ->add_option("--draw-from", playDrawFrom,
                         "T: draw every frame from T seconds of the runner's clock on, and count --stats from "
                         "there (with --input or --replay; what --fast leaves undrawn before T stays so)")
            ->check(valdora::finiteNumber(0.0, valdora::kMaxRunSeconds));
    playCmd->add_option("--trace", play.tracePath, "Trace file, or - for standard output");
    playCmd->add_option("--record", play.recordPath, "Record the game to this replay file");
    playCmd->add_flag("--stats", play.tuning.stats,
                      "At exit, print frames per second, CPU time, draw calls and triangles per frame");
    playCmd
        ->add_option("--multisamples", play.tuning.multisamples,
                     "Samples per pixel for smooth edges, 0 for none (default: 4 on a GPU, 0 in software)")
        ->check(CLI::Range(0, 16));
    playCmd
        ->add_option("--render-scale", play.tuning.renderScale,
                     "The 3D scene's share of the window's resolution, 0.25 to 1; the interface stays at full "
                     "(default: 1 on a GPU, less in software, as --stats tells)")
        ->check(valdora::finiteNumber(0.25, 1.0));
    playCmd->add_option("--replay", play.replayPath, "Replay a recorded game in the window")
        ->excludes(playScene)
        ->excludes(playInputOpt)
        ->excludes(playSeed)
        ->excludes(playPrefs)
        ->excludes(playFpsOpt)
        ->excludes(playUntilOpt)
        ->excludes(playFrames);
    playInputOpt->excludes(playFrames);
    playUntilOpt->needs(playInputOpt);
    playFpsOpt->needs(playInputOpt);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? kDone : kBadCommandLine;
    }

    if (*runCmd) {
        if (runReplay.empty() && run.scene.empty()) {
            std::cerr << "valdora run: --scene NAME is required (or --replay FILE)\n";
            return kBadCommandLine;
        }
        if (!inputPath.empty()) {
            try {
                run.input = engine::loadInputScript(inputPath);
            } catch (const engine::InputScriptError& e) {
                std::cerr << e.what() << "\n";
                return kBadInputScript;
            }
        }
        if (!untilScene.empty()) run.untilScene = untilScene;
        run.watch = valdora::PoseWatch::splitPaths(watch);
        return runCommand(scenesDir, std::move(run), prefsPath, tracePath, runReplay);
    }
    if (*checkCmd) return checkCommand(scenesDir, checkFiles);
    if (*playCmd) {
        play.scenesDir = scenesDir;
        for (const std::string& at : playPictures) {
            auto picture = parseTimedPicture(at);
            if (!picture) {
                std::cerr << "valdora play: --screenshot-at " << at
                          << ": expected T:FILE, T in seconds of the runner's clock (for example 12.5:strike.png)\n";
                return kBadCommandLine;
            }
            play.pictures.push_back(*picture);
        }
        if (!play.pictures.empty() && playInput.empty() && play.replayPath.empty()) {
            std::cerr << "valdora play: --screenshot-at needs --input or --replay; a live game has no runner's clock\n";
            return kBadCommandLine;
        }
        if (*playDrawFromOpt) {
            if (playInput.empty() && play.replayPath.empty()) {
                std::cerr << "valdora play: --draw-from needs --input or --replay; a live game has no runner's clock\n";
                return kBadCommandLine;
            }
            play.drawFrom = playDrawFrom;
        }
        if (!playInput.empty()) {
            valdora::RunOptions script;
            try {
                script.input = engine::loadInputScript(playInput);
            } catch (const engine::InputScriptError& e) {
                std::cerr << e.what() << "\n";
                return kBadInputScript;
            }
            script.scene = play.scene;
            script.fps = playFps;
            script.seed = play.seed;
            if (play.seconds > 0.0) script.seconds = play.seconds;
            if (!playUntil.empty()) script.untilScene = playUntil;
            play.script = std::move(script);
        }
        return valdora::runDesktop(play);
    }
    if (*demoCmd) {
        demo.scenesDir = scenesDir;
        if (demo.storyPath.empty()) demo.storyPath = valdora::defaultStoryPath();
        return valdora::runDemo(demo);
    }
    return kBadCommandLine;
}
