/*
 * Defines the `run` subcommand and carries it out. The constructor binds the options to members,
 * which the command line parser fills in; run then checks the paths, loads the input script and
 * key settings into options_, and hands over to play. play drives the application from either a
 * replay or those options, writes the trace and reports a summary. Each stage that fails returns
 * its own exit code at once, so later stages can rely on the earlier ones.
 */
#include "app/run_command.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "app/exit_codes.h"
#include "app/game_start.h"
#include "app/input_script.h"
#include "app/option_checks.h"
#include "app/pose_watch.h"
#include "app/replay_frames.h"
#include "engine/world/application.h"
#include "frontend/controls/settings_file.h"

namespace valdora {

// The parser keeps references to these members and writes to them while parsing, so this object
// must stay where it is until then; that is why it cannot be copied.
RunCommand::RunCommand(CLI::App& cli) {
    command_ = cli.add_subcommand("run", "Play a scene headless and write its trace");
    CLI::App& cmd = *command_;
    auto* scene = cmd.add_option("--scene", options_.scene, "Scene to start in");
    // Only existence and kind are checked here: the loaders name a folder given for a file,
    // with the exit code of what they read.
    auto* input =
        cmd.add_option("--input", inputPath_, "Input script")->check(CLI::ExistingPath)->check(noDeviceOrPipe());
    // ScriptedFrames turns this into a frame count, rounded to the nearest: 2 seconds at 60 fps
    // give floor(120.5) = 120 frames, and 0.01 seconds give floor(1.1) = 1.
    auto* seconds = cmd.add_option("--seconds", options_.seconds, "Seconds of the runner's clock to play")
                        ->check(finiteNumber(0.0, kMaxRunSeconds, true));
    auto* until = cmd.add_option("--until-scene", untilScene_, "Stop after the first frame played in this scene");
    auto* fps = cmd.add_option("--fps", options_.fps, "Frames per second of the runner's clock")
                    ->check(finiteNumber(1.0, kMaxFps));
    auto* seed =
        cmd.add_option("--seed", options_.seed, "Seed of the game's random draws")->check(wholeNumber(0, UINT64_MAX));
    auto* prefs = cmd.add_option("--prefs", prefsPath_, "Preference store file (default: the user's data folder)");
    auto* settings = cmd.add_option("--settings", settingsPath_,
                                    "The player's settings file whose key map the script's keys use (default: "
                                    "the default keys)");
    cmd.add_option("--trace", tracePath_, "Trace file, or - for standard output");
    cmd.add_option("--watch", watch_, "Trace the pose of these objects every frame")
        ->type_name("PATH[,PATH...]")
        ->check(CLI::Validator(PoseWatch::problemWithPaths, "PATH[,PATH...]"));
    // A replay is the whole game: its scene, seed, frame times, input and store.
    cmd.add_option("--replay", replayPath_, "Replay a game recorded with `play --record` instead")
        ->check(noDeviceOrPipe())
        ->excludes(scene)
        ->excludes(input)
        ->excludes(seconds)
        ->excludes(until)
        ->excludes(fps)
        ->excludes(seed)
        ->excludes(prefs)
        ->excludes(settings);
}

// A CLI11 subcommand converts to true once it has been parsed from the command line.
bool RunCommand::chosen() const { return static_cast<bool>(*command_); }

int RunCommand::run(const std::string& scenesDir) {
    // Checked by hand because a replay names its own scene, so the option cannot simply be marked
    // required.
    if (replayPath_.empty() && options_.scene.empty()) {
        std::cerr << "valdora run: --scene NAME is required (or --replay FILE)\n";
        return kBadCommandLine;
    }
    OutputPaths files;
    files.read("--input", inputPath_);
    files.read("--replay", replayPath_);
    files.write("--trace", tracePath_);
    GameStart start("valdora run", scenesDir, std::cerr);
    // Comes before the script is loaded and the trace opened, so a refusal ends the command ahead
    // of both.
    if (!start.checkFiles(prefsPath_, !replayPath_.empty(), std::move(files))) return kBadCommandLine;
    if (!inputPath_.empty()) {
        try {
            options_.input = engine::loadInputScript(inputPath_);
        } catch (const engine::InputScriptError& e) {
            std::cerr << e.what() << "\n";
            return kBadInputScript;
        }
    }
    // Left unset when empty, since an unset name means that no scene ends the run.
    if (!untilScene_.empty()) options_.untilScene = untilScene_;
    if (!settingsPath_.empty()) {
        // A damaged file is kept aside and the game goes on with the defaults, as in the window.
        const frontend::SettingsFile::Loaded loaded = frontend::SettingsFile(settingsPath_).load();
        if (loaded.message) std::cerr << "valdora run: " << *loaded.message << "\n";
        options_.keys = loaded.settings.keys;
        options_.pad = loaded.settings.pad;
    }
    options_.watch = PoseWatch::splitPaths(watch_);
    return play(start);
}

int RunCommand::play(GameStart& start) {
    // Loaded before the trace is opened, so a replay that cannot be played ends the command first.
    if (!start.loadReplay(replayPath_)) return kBadInputScript;
    const Replay* replay = start.replay();
    if (!start.openTrace(tracePath_)) {
        std::cerr << "valdora: cannot write the trace to " << tracePath_ << "\n";
        return kBadCommandLine;
    }
    engine::Application& app = start.makeApplication(prefsPath_, options_.seed);
    // Must follow makeApplication, and takes the scene from the replay's header when there is one.
    if (!start.loadScene(replay ? replay->header.scene : options_.scene)) return kBadLevelData;
    RunSummary s;
    if (replay) {
        // Borrows the replay held by `start`, which therefore has to outlive this object.
        ReplayFrames frames(app, *replay, replayPath_);
        try {
            const uint64_t played = playAll(app, frames);
            s = summarise(app, played, frames.clock());
        } catch (const ReplayError& e) {
            start.refuse(e);
            return kBadInputScript;
        }
    } else {
        HeadlessRunner runner(app, options_);
        s = runner.run();
    }
    // Finished before the summary is printed, so a trace that could not be written is not reported
    // as a completed run.
    if (!start.finishTrace()) return kOutputFailed;
    if (!start.traceToStandardOutput()) {
        std::cerr << "valdora: played " << s.frames << " frames (" << s.runnerSeconds << " s of the runner's clock, "
                  << s.gameSeconds << " game seconds); last scene \"" << s.finalScene << "\"\n";
    }
    return kDone;
}

}  // namespace valdora
