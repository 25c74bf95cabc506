/*
 * Declares the options of the play subcommand, checks what the parser has not, and hands the
 * result to runDesktop. The constructor binds most options straight to fields of options_, which
 * CLI11 fills while parsing; a few go to members of their own, because run() must first convert
 * them or copy them only under a condition. run() therefore belongs after parsing, and is meant
 * for one call, since it appends to the picture list in options_.
 */
#include "app/play_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>

#include "app/exit_codes.h"
#include "app/input_script.h"
#include "app/option_checks.h"

namespace valdora {

namespace {

// "T:FILE", T in seconds of the runner's clock.
std::optional<TimedPicture> parseTimedPicture(const std::string& text) {
    // The first colon splits the text, so the file name may hold colons itself: "12.5:a:b.png"
    // gives 12.5 and "a:b.png". An empty time (":a.png") or an empty name ("12.5:") is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
    double time = 0.0;
    const char* begin = text.data();
    const char* end = text.data() + colon;
    // from_chars ignores the locale and skips no leading blanks. The fixed format takes no
    // exponent, so "1e3:a.png" stops at the "e", leaves ptr short of end and is refused. It does
    // accept "inf" and "nan", hence the isfinite test below.
    const auto [ptr, ec] = std::from_chars(begin, end, time, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end || !std::isfinite(time) || time < 0.0) return std::nullopt;
    return TimedPicture{time, text.substr(colon + 1)};
}

}  // namespace

// CLI11 keeps references to the bound members and writes to them during the parse, so this object
// must stay in place and alive until then. An option that is not given leaves its member at the
// default.
PlayCommand::PlayCommand(CLI::App& cli) {
    command_ = cli.add_subcommand("play", "Play in a window");
    CLI::App& cmd = *command_;
    PlayOptions& o = options_;
    auto* scene = cmd.add_option("--scene", o.scene, "Scene to start in (default: the main menu)");
    auto* prefs = cmd.add_option("--prefs", o.prefsPath, "Preference store file (default: the user's data folder)");
    auto* frames = cmd.add_option("--frames", o.frames, "Stop after this many frames of 1/60 s")
                       ->check(wholeNumber(1, kMaxFrames));
    cmd.add_option("--screenshot", o.screenshot, "Write the last frame drawn to this PNG file");
    auto* input = cmd.add_option("--input", inputPath_, "Play an input script instead of the player, as run does")
                      ->check(CLI::ExistingFile)
                      ->check(noDeviceOrPipe());
    cmd.add_option("--seconds", o.seconds, "Seconds of the runner's clock to play (with --input: default 60)")
        ->check(finiteNumber(0.0, kMaxRunSeconds, true));
    auto* until =
        cmd.add_option("--until-scene", untilScene_, "Stop after the first frame played in this scene (with --input)");
    auto* fps = cmd.add_option("--fps", fps_, "Frames per second of the runner's clock (with --input)")
                    ->check(finiteNumber(1.0, kMaxFps));
    auto* seed = cmd.add_option("--seed", o.seed, "Seed of the game's random draws")->check(wholeNumber(0, UINT64_MAX));
    cmd.add_option("--screenshot-at", pictures_,
                   "T:FILE, a PNG of the frame at T seconds of the runner's clock (repeatable; with "
                   "--input or --replay)");
    cmd.add_option("--screenshot-shrink", o.shrink, "Write pictures this many times smaller than the window")
        ->check(wholeNumber(1, 8));
    cmd.add_flag("--fast", o.fast, "With --input or --replay: as fast as frames draw");
    // The option itself is kept so that run() can tell "--draw-from 0" from no option at all;
    // drawFrom_ is 0.0 in both cases.
    drawFromOption_ = cmd.add_option("--draw-from", drawFrom_,
                                     "T: draw every frame from T seconds of the runner's clock on, and count --stats "
                                     "from there (with --input or --replay; what --fast leaves undrawn before T "
                                     "stays so)")
                          ->check(finiteNumber(0.0, kMaxRunSeconds));
    cmd.add_option("--trace", o.tracePath, "Trace file, or - for standard output");
    auto* record = cmd.add_option("--record", o.recordPath, "Record the game to this replay file");
    cmd.add_option("--settings", o.settingsPath,
                   "The player's settings file (default: settings.json in the user's config folder)");
    cmd.add_flag("--stats", o.tuning.stats,
                 "At exit, print frames per second, CPU time, draw calls and triangles per frame");
    cmd.add_option("--multisamples", o.tuning.multisamples,
                   "Samples per pixel for smooth edges, 0 for none (default: 4 on a GPU, 0 in software)")
        ->check(wholeNumber(0, 16));
    cmd.add_option("--render-scale", o.tuning.renderScale,
                   "The 3D scene's share of the window's resolution, 0.25 to 1; the interface stays at full "
                   "(default: 1 on a GPU, less in software, as --stats tells)")
        ->check(finiteNumber(0.25, 1.0));
    auto* watch = cmd.add_flag("--watch-levels", o.watchLevels,
                               "Reload the scene in place when a level-data file it uses is saved and passes the "
                               "checks; a file that does not is shown with its problem until it is mended");
    // A reload is no input a replay could play again, so a recording would go astray.
    watch->excludes(record);
    cmd.add_flag("--keep-pose", o.keepPose, "With --watch-levels: a reload keeps the liner where it got to")
        ->needs(watch);
    cmd.add_flag("--overlay", o.designerOverlay,
                 "Show the designer overlay from the start (colliders, velocities, what is under the pointer, the "
                 "timeline's step); F3 shows and hides it");
    // A replay brings its own scene, seed, stored preferences and frame times, so options that
    // would set them again are refused while parsing. In CLI11 excludes works both ways, whichever
    // option comes first on the command line.
    cmd.add_option("--replay", o.replayPath, "Replay a recorded game in the window")
        ->excludes(watch)
        ->check(noDeviceOrPipe())
        ->excludes(scene)
        ->excludes(input)
        ->excludes(seed)
        ->excludes(prefs)
        ->excludes(fps)
        ->excludes(until)
        ->excludes(frames);
    input->excludes(frames);
    // Unlike excludes, needs works one way: --until-scene and --fps demand --input, while --input
    // can be given without them.
    until->needs(input);
    fps->needs(input);
}

// CLI11 converts a subcommand to true once it has been parsed from the command line, so this is
// false before the parse.
bool PlayCommand::chosen() const { return static_cast<bool>(*command_); }

int PlayCommand::run(const std::string& scenesDir) {
    PlayOptions& o = options_;
    o.scenesDir = scenesDir;
    // All times are parsed before a script is loaded or the desktop started, so a mistyped one
    // ends the command early. The first bad entry stops the loop.
    for (const std::string& at : pictures_) {
        auto picture = parseTimedPicture(at);
        if (!picture) {
            std::cerr << "valdora play: --screenshot-at " << at
                      << ": expected T:FILE, T in seconds of the runner's clock (for example 12.5:strike.png)\n";
            return kBadCommandLine;
        }
        o.pictures.push_back(*picture);
    }
    // --input and --replay exclude each other, so at most one of them drives the game. This can
    // only be tested here because the options that depend on it accept either one, which a single
    // needs() would not express.
    const bool driven = !inputPath_.empty() || !o.replayPath.empty();
    if (!o.pictures.empty() && !driven) {
        std::cerr << "valdora play: --screenshot-at needs --input or --replay; a live game has no runner's clock\n";
        return kBadCommandLine;
    }
    // o.drawFrom is assigned only when the option was given; otherwise it keeps the default from
    // PlayOptions.
    if (*drawFromOption_) {
        if (!driven) {
            std::cerr << "valdora play: --draw-from needs --input or --replay; a live game has no runner's clock\n";
            return kBadCommandLine;
        }
        o.drawFrom = drawFrom_;
    }
    if (!inputPath_.empty()) {
        RunOptions script;
        try {
            script.input = engine::loadInputScript(inputPath_);
        } catch (const engine::InputScriptError& e) {
            std::cerr << e.what() << "\n";
            return kBadInputScript;
        }
        script.scene = o.scene;
        script.fps = fps_;
        script.seed = o.seed;
        // A length that is not above zero, or an empty scene name, leaves the value RunOptions
        // starts with. The frame rate, by contrast, is copied unconditionally, as fps_ has its own
        // default of 60.
        if (o.seconds > 0.0) script.seconds = o.seconds;
        if (!untilScene_.empty()) script.untilScene = untilScene_;
        o.script = std::move(script);
        o.inputPath = inputPath_;
    }
    return runDesktop(o);
}

}  // namespace valdora
