// valdora: the game's one executable. `run` plays a scene headless and writes the trace,
// `check` validates level data, `demo` plays the story headless, `play` opens a window.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>

#include "app/demo.h"
#include "app/desktop.h"
#include "app/game_registry.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/option_checks.h"
#include "app/pose_watch.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/input_script.h"
#include "engine/level_data_error.h"
#include "engine/level_library.h"
#include "engine/prefs_store.h"
#include "engine/scene.h"

namespace {

enum ExitCode { kDone = 0, kBadCommandLine = 2, kBadLevelData = 3, kBadInputScript = 4 };

std::string defaultScenesDir() { return std::string(VALDORA_SOURCE_DIR) + "/scenes"; }

int runCommand(const std::string& scenesDir, valdora::RunOptions options, const std::string& prefsPath,
               const std::string& tracePath) {
    engine::ComponentRegistry registry;
    valdora::registerGameComponents(registry);
    engine::LevelLibrary library(scenesDir, registry);
    valdora::declareLevelRules(library);

    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (tracePath == "-") {
        trace = &std::cout;
    } else if (!tracePath.empty()) {
        traceFile.open(tracePath, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "valdora: cannot write the trace to " << tracePath << "\n";
            return kBadCommandLine;
        }
        trace = &traceFile;
    }

    engine::AppConfig config;
    config.prefsPath = prefsPath.empty() ? engine::PrefsStore::defaultPath() : prefsPath;
    config.seed = options.seed;
    config.trace = trace;
    config.log = &std::cerr;
    engine::Application app(config, registry, &library);
    valdora::prepareGame(app);
    try {
        app.loadSceneNow(options.scene);
    } catch (const engine::LevelDataError& e) {
        std::cerr << e.what() << "\n";
        return kBadLevelData;
    }
    valdora::HeadlessRunner runner(app, std::move(options));
    const valdora::RunSummary s = runner.run();
    if (trace != &std::cout) {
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Valdora: steer a great liner through the ice"};
    cli.require_subcommand(1);
    std::string scenesDir = defaultScenesDir();
    cli.add_option("--scenes", scenesDir, "Folder of level data")->check(CLI::ExistingDirectory);

    valdora::RunOptions run;
    std::string inputPath, prefsPath, tracePath, untilScene;
    auto* runCmd = cli.add_subcommand("run", "Play a scene headless and write its trace");
    runCmd->add_option("--scene", run.scene, "Scene to start in")->required();
    // Only existence is checked here: the loaders name a folder given for a file, with the
    // exit code of what they read.
    runCmd->add_option("--input", inputPath, "Input script")->check(CLI::ExistingPath);
    runCmd->add_option("--seconds", run.seconds, "Seconds of the runner's clock to play")
        ->check(valdora::finiteNumber(0.0, valdora::kMaxRunSeconds, true));
    runCmd->add_option("--until-scene", untilScene, "Stop after the first frame played in this scene");
    runCmd->add_option("--fps", run.fps, "Frames per second of the runner's clock")
        ->check(valdora::finiteNumber(1.0, valdora::kMaxFps));
    runCmd->add_option("--seed", run.seed, "Seed of the game's random draws");
    runCmd->add_option("--prefs", prefsPath, "Preference store file (default: the user's data folder)");
    runCmd->add_option("--trace", tracePath, "Trace file, or - for standard output");
    std::string watch;
    runCmd->add_option("--watch", watch, "Trace the pose of these objects every frame")
        ->type_name("PATH[,PATH...]")
        ->check(CLI::Validator(valdora::PoseWatch::problemWithPaths, "PATH[,PATH...]"));

    std::vector<std::string> checkFiles;
    auto* checkCmd = cli.add_subcommand("check", "Validate level data (every scene when no file is named)");
    checkCmd->add_option("files", checkFiles, "Level-data files")->check(CLI::ExistingPath);

    valdora::DemoOptions demo;
    auto* demoCmd = cli.add_subcommand("demo", "Play the whole story headless and tell what happened");
    demoCmd->add_option("--story", demo.storyPath, "Input script of the story (default: the shipped one)")
        ->check(CLI::ExistingFile);
    demoCmd->add_option("--trace", demo.tracePath, "Also write the trace to this file");
    demoCmd->add_option("--seed", demo.seed, "Seed of the game's random draws");

    std::string playScene, playPrefs, screenshot;
    uint64_t playFrames = 0;
    auto* playCmd = cli.add_subcommand("play", "Play in a window");
    playCmd->add_option("--scene", playScene, "Scene to start in (default: the main menu)");
    playCmd->add_option("--prefs", playPrefs, "Preference store file (default: the user's data folder)");
    playCmd->add_option("--frames", playFrames, "Stop after this many frames of 1/60 s");
    playCmd->add_option("--screenshot", screenshot, "Write the last frame drawn to this PNG file");
    valdora::WindowTuning tuning;
    playCmd->add_flag("--stats", tuning.stats,
                      "At exit, print frames per second, CPU time, draw calls and triangles per frame");
    playCmd->add_option("--multisamples", tuning.multisamples,
                        "Samples per pixel for smooth edges, 0 for none (default: 4 on a GPU, 0 in software)")
        ->check(CLI::Range(0, 16));

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = cli.exit(e);
        return code == 0 ? kDone : kBadCommandLine;
    }

    if (*runCmd) {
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
        return runCommand(scenesDir, std::move(run), prefsPath, tracePath);
    }
    if (*checkCmd) return checkCommand(scenesDir, checkFiles);
    if (*playCmd) {
        return valdora::runDesktop(scenesDir, playScene,
                                   playPrefs.empty() ? engine::PrefsStore::defaultPath() : playPrefs, playFrames,
                                   screenshot, tuning);
    }
    if (*demoCmd) {
        demo.scenesDir = scenesDir;
        if (demo.storyPath.empty()) demo.storyPath = valdora::defaultStoryPath();
        return valdora::runDemo(demo);
    }
    return kBadCommandLine;
}
