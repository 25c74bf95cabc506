// `valdora play` as a player or a script starts it: a bounded run writes a screenshot of the
// scene; an input script plays the very game `run` plays and takes pictures on the way; a
// game played through the window's own input is recorded and replays headless byte for
// byte; what cannot be played is refused with a message and an exit code.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "frontend_fixtures.h"
#include "support/child_run.h"

namespace {

namespace fs = std::filesystem;

using Result = testing_support::ChildRun;

std::string demo(const std::string& name) { return std::string(VALDORA_SOURCE_DIR) + "/demos/" + name + ".input"; }

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Result run(const std::string& command) { return testing_support::runChild(command); }

// In a sanitizer build the GL driver is unloaded when the window closes, and what it kept
// can then no longer be told from the game's own leaks; the window tests in this process
// keep the driver loaded and check for leaks instead.
// A game played live reads and saves the player's settings: the tests' own config folder,
// never the tester's.
std::string play(const std::string& arguments) {
    return std::string("XDG_CONFIG_HOME=") + (std::filesystem::temp_directory_path() / "valdora-test-config").string() +
           " ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" timeout 60 " + VALDORA_BINARY + " --scenes " +
           VALDORA_SOURCE_DIR + "/scenes play " + arguments;
}

class PlayCommand : public ::testing::Test {
protected:
    void SetUp() override {
        if (run(std::string(VALDORA_BINARY) + " --help").output.find("\n  play") == std::string::npos)
            GTEST_SKIP() << "this valdora executable has no play command";
        frontend_testing::ensureDisplay();
        dir_ = fs::temp_directory_path() / ("valdora-play-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// A screenshot as RGB rows, empty when the file is no readable PNG.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    explicit Shot(const fs::path& file) {
        int channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
        if (!pixels) return;
        rgb.assign(pixels, pixels + std::size_t(width) * std::size_t(height) * 3);
        stbi_image_free(pixels);
    }
    uint32_t at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2];
    }
    std::size_t colours() const {
        std::set<uint32_t> seen;
        for (int i = 0; i < width * height; i += 37) seen.insert(at(i % width, i / width));
        return seen.size();
    }
};

TEST_F(PlayCommand, BoundedRunWritesAScreenshotOfTheMenu) {
    const fs::path shot = dir_ / "menu.png";
    const Result r =
        run(play("--scene Menu --frames 5 --screenshot " + shot.string() + " --prefs " + (dir_ / "prefs.db").string()));
    ASSERT_EQ(r.code, 0) << r.output;
    const Shot picture(shot);
    ASSERT_FALSE(picture.rgb.empty()) << "not a readable PNG";
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    EXPECT_GT(picture.colours(), 100u) << "the screenshot looks blank";
}

// The combat range from the helicopter's chase camera: the range and the sea under the sky,
// the craft's three bars at full width before the first refresh, the control buttons.
TEST_F(PlayCommand, TheCombatRangeShowsTheCraftItsBarsAndItsControls) {
    const fs::path shot = dir_ / "range.png";
    const Result r = run(play("--scene RANGE --frames 5 --screenshot " + shot.string() + " --prefs :memory:"));
    ASSERT_EQ(r.code, 0) << r.output;
    const Shot picture(shot);
    ASSERT_EQ(picture.width, 1280) << "not a readable PNG";
    EXPECT_GT(picture.colours(), 100u) << "the screenshot looks blank";
    auto channels = [](uint32_t c) { return std::array<int, 3>{int(c >> 16), int(c >> 8 & 255), int(c & 255)}; };
    const auto health = channels(picture.at(200, 35));
    const auto armour = channels(picture.at(200, 67));
    const auto fuel = channels(picture.at(200, 99));
    EXPECT_TRUE(health[0] > 180 && health[1] < 90) << "health bar";
    EXPECT_TRUE(armour[2] > 180 && armour[0] < 120) << "armour bar";
    EXPECT_TRUE(fuel[0] > 180 && fuel[1] > 150 && fuel[2] < 90) << "fuel bar";
    // Green land below the horizon on the left, the sea on the right, sky above.
    const auto land = channels(picture.at(300, 600));
    const auto sea = channels(picture.at(1000, 500));
    const auto sky = channels(picture.at(640, 150));
    EXPECT_GT(land[1], land[2]) << "land";
    EXPECT_GT(sea[2], sea[1]) << "sea";
    EXPECT_GT(sky[0] + sky[1] + sky[2], sea[0] + sea[1] + sea[2]) << "sky";
}

TEST_F(PlayCommand, StatsTellTheFrameCostAtExit) {
    const Result r = run(play("--scene ICEBERG --frames 40 --stats --multisamples 0 --prefs :memory:"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("stats: scene=ICEBERG renderer="), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("multisamples=0"), std::string::npos) << r.output;
    // The first frames are warm-up; the rest are counted, each drawing the sea, the sky and the ship.
    for (const char* line : {"stats: run frames=30 fps=", "stats: recent frames=30 fps="}) {
        const auto at = r.output.find(line);
        ASSERT_NE(at, std::string::npos) << r.output;
        const std::string rest = r.output.substr(at, r.output.find('\n', at) - at);
        for (const char* key : {" frame_ms=", " cpu_ms=", " cores=", " draws=", " triangles="})
            EXPECT_NE(rest.find(key), std::string::npos) << rest;
        const auto draws = std::stoi(rest.substr(rest.find(" draws=") + 7));
        EXPECT_GT(draws, 10) << rest;
    }
    // And how long the first frame took to show, and the memory held.
    const auto start = r.output.find("stats: start first_frame_ms=");
    ASSERT_NE(start, std::string::npos) << r.output;
    const std::string rest = r.output.substr(start, r.output.find('\n', start) - start);
    EXPECT_GT(std::stod(rest.substr(rest.find("first_frame_ms=") + 15)), 0.0) << rest;
    const double resident = std::stod(rest.substr(rest.find(" rss_mb=") + 8));
    EXPECT_GT(resident, 1.0) << rest;
    EXPECT_GE(std::stod(rest.substr(rest.find(" peak_rss_mb=") + 13)), resident) << rest;
}

// The window's libraries come with the window: a headless run loads none of them, and `play`
// finds them in its module beside the executable.
TEST_F(PlayCommand, OnlyTheWindowLoadsTheWindowsLibraries) {
    const std::string headless = std::string("LD_DEBUG=files ") + VALDORA_BINARY + " --scenes " + VALDORA_SOURCE_DIR +
                                 "/scenes run --scene Menu --seconds 0.1 --prefs :memory:";
    const std::string window = "LD_DEBUG=files " + play("--scene Menu --frames 2 --prefs :memory:");
    for (const auto& [command, windowed] : {std::pair{headless, false}, std::pair{window, true}}) {
        SCOPED_TRACE(command);
        const Result r = run(command);
        ASSERT_EQ(r.code, 0) << r.output.substr(r.output.size() > 2000 ? r.output.size() - 2000 : 0);
        for (const char* library : {"libSDL2", "libopenal", "libX11"})
            EXPECT_EQ(r.output.find(std::string("file=") + library) != std::string::npos, windowed) << library;
    }
}

TEST_F(PlayCommand, AFastRunDrawsEveryFrameFromTheMomentAskedAndCountsFromThere) {
    // Three seconds of the runner's clock at 60 frames a second: the last second's 60
    // frames are drawn, the first 10 of them warm-up; what was drawn before is not counted.
    const Result r = run(
        play("--scene ICEBERG --input " + demo("skip") + " --seconds 3 --fast --stats --prefs :memory: --draw-from 2"));
    ASSERT_EQ(r.code, 0) << r.output;
    for (const char* line : {"stats: run frames=50 fps=", "stats: recent frames=50 fps="})
        EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
}

TEST_F(PlayCommand, TheSceneIsDrawnAtTheRenderScaleAskedOrTheRenderersOwn) {
    struct Case {
        const char* what;
        const char* option;
        const char* software;  // the share expected on a software renderer, and on a GPU
        const char* gpu;
    };
    // A 1280x720 window is within a software renderer's pixel budget: drawn in full too.
    const Case cases[] = {
        {"by renderer", "", " render_scale=1 ", " render_scale=1 "},
        {"asked for", "--render-scale 0.75", " render_scale=0.75 ", " render_scale=0.75 "},
        {"in full", "--render-scale 1", " render_scale=1 ", " render_scale=1 "},
    };
    // A run of so many frames is not paced, so nothing lowers the scale on its way.
    const std::string unchanged = "render_scale_changes=0\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = run(play(std::string("--scene ICEBERG --frames 12 --stats --prefs :memory: ") + c.option));
        ASSERT_EQ(r.code, 0) << r.output;
        const bool software = r.output.find("renderer=\"llvmpipe") != std::string::npos ||
                              r.output.find("renderer=\"softpipe") != std::string::npos;
        EXPECT_NE(r.output.find(software ? c.software : c.gpu), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(unchanged), std::string::npos) << r.output;
    }
}

TEST_F(PlayCommand, RefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::string command;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"unknown scene", play("--scene NoSuchScene --frames 1 --prefs :memory:"), 3, "NoSuchScene"},
        {"no display", "unset DISPLAY WAYLAND_DISPLAY; SDL_VIDEODRIVER=x11 " + play("--scene Menu --prefs :memory:"), 5,
         "no display"},
        // Where SDL would draw off screen instead, a player must still be told.
        {"only an off-screen display", "SDL_VIDEODRIVER=offscreen " + play("--scene Menu --prefs :memory:"), 5,
         "no display"},
        {"a picture time that is not one", play("--input " + demo("skip") + " --screenshot-at soon:x.png"), 2,
         "T:FILE"},
        {"pictures of a live game", play("--scene Menu --screenshot-at 1:x.png"), 2, "needs --input or --replay"},
        {"drawing from a moment of a live game", play("--scene Menu --draw-from 1"), 2, "needs --input or --replay"},
        // A reload in place is nothing a replay could play again.
        {"recording while the level data may reload", play("--scene Menu --watch-levels --record x.replay"), 2,
         "excludes"},
        {"the liner's pose kept with nothing to reload", play("--scene Menu --keep-pose"), 2, "requires"},
        {"drawing from a moment that is not one", play("--input " + demo("skip") + " --draw-from nan"), 2,
         "--draw-from"},
        {"a damaged replay", "echo '{}' > " + (dir_ / "r").string() + "; " + play("--replay " + (dir_ / "r").string()),
         4, "not a valdora replay"},
        {"a picture after the run's end",
         play("--scene Menu --input " + demo("name") + " --fast --screenshot-at 5:" + (dir_ / "late.png").string()), 6,
         "the run ended at 1.01667 s"},
        {"multisamples out of range", play("--scene Menu --frames 1 --prefs :memory: --multisamples 17"), 2,
         "--multisamples"},
        {"render scale too small", play("--scene Menu --frames 1 --prefs :memory: --render-scale 0.1"), 2,
         "--render-scale"},
        {"render scale not a number", play("--scene Menu --frames 1 --prefs :memory: --render-scale nan"), 2,
         "--render-scale"},
        {"no window's module beside the executable",
         "cp " + std::string(VALDORA_BINARY) + " " + (dir_ / "valdora").string() + " && ASAN_OPTIONS=detect_leaks=0 " +
             (dir_ / "valdora").string() + " --scenes " + VALDORA_SOURCE_DIR + "/scenes play --scene Menu --frames 1",
         5, "the window's module could not be loaded"},
        {"unwritable screenshot",
         play("--scene Menu --frames 1 --prefs :memory: --screenshot " + (dir_ / "missing" / "x.png").string()), 6,
         "screenshot"},
        // A full disk under any output is a failure, named, never a success.
        {"a full disk under the screenshot", play("--scene Menu --frames 1 --prefs :memory: --screenshot /dev/full"), 6,
         "cannot write the screenshot to /dev/full"},
        {"a full disk under a timed picture", play("--input " + demo("skip") + " --fast --screenshot-at 0.1:/dev/full"),
         6, "cannot write the picture to /dev/full"},
        {"a full disk under the trace", play("--scene Menu --frames 2 --prefs :memory: --trace /dev/full"), 6,
         "cannot write the trace to /dev/full: No space left on device"},
        {"a full disk under the recording", play("--scene Menu --frames 2 --prefs :memory: --record /dev/full"), 6,
         "cannot write the replay to /dev/full"},
        // Outputs that would overwrite what the game reads, or each other, before anything opens.
        {"recording over the store",
         play("--scene Menu --frames 2 --prefs " + (dir_ / "s").string() + " --record " + (dir_ / "s").string()), 2,
         "--record " + (dir_ / "s").string() + " is the same file as --prefs"},
        {"two pictures in one file",
         play("--input " + demo("skip") + " --screenshot " + (dir_ / "p.png").string() +
              " --screenshot-at 0.1:" + (dir_ / "p.png").string()),
         2, "--screenshot-at " + (dir_ / "p.png").string() + " is the same file as --screenshot"},
        {"a frame count below zero", play("--scene Menu --frames -1 --prefs :memory:"), 2,
         "--frames: expected a whole number from 1 to 100000000, got -1"},
        {"a shrink below zero", play("--scene Menu --frames 1 --prefs :memory: --screenshot-shrink -1"), 2,
         "--screenshot-shrink: expected a whole number from 1 to 8, got -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = run(c.command);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

// Distinct colours in a sample of a picture's pixels; 0 when it cannot be read.
std::size_t colours(const fs::path& png, std::vector<unsigned char>* keep = nullptr) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
    if (!pixels) return 0;
    std::set<uint32_t> seen;
    for (int i = 0; i < w * h; i += 37)
        seen.insert(uint32_t(pixels[i * 3]) << 16 | uint32_t(pixels[i * 3 + 1]) << 8 | pixels[i * 3 + 2]);
    if (keep) keep->assign(pixels, pixels + std::size_t(w) * std::size_t(h) * 3);
    stbi_image_free(pixels);
    return seen.size();
}

TEST_F(PlayCommand, AnInputScriptPlaysTheHeadlessGameInTheWindowAndTakesItsPictures) {
    // Into the ice, the sinking skipped, seven lifeboats: a whole game with every action kind
    // but edit (which the replay test covers through the window's own field).
    const std::string args = "--scene ICEBERG --input " + demo("skip") + " --seconds 70 --prefs :memory:";
    const fs::path windowTrace = dir_ / "window.trace", headlessTrace = dir_ / "headless.trace";
    const Result window = run(play(args + " --fast --trace " + windowTrace.string() +
                                   " --screenshot-at 10:" + (dir_ / "sailing.png").string() +
                                   " --screenshot-at 69.5:" + (dir_ / "rescued.png").string()));
    ASSERT_EQ(window.code, 0) << window.output;
    const Result headless = run(std::string(VALDORA_BINARY) + " run " + args + " --trace " + headlessTrace.string());
    ASSERT_EQ(headless.code, 0) << headless.output;
    const std::string trace = slurp(windowTrace);
    EXPECT_EQ(trace, slurp(headlessTrace));
    EXPECT_NE(trace.find(R"("name":"ScoreScreen2")"), std::string::npos) << "the game was won";

    std::vector<unsigned char> sailing, rescued;
    EXPECT_GT(colours(dir_ / "sailing.png", &sailing), 100u);
    EXPECT_GT(colours(dir_ / "rescued.png", &rescued), 20u);
    EXPECT_NE(sailing, rescued) << "two moments of the game, two pictures";
}

// The designer overlay only reads the game: into the ice and well into the sinking (whose
// timeline it follows), the game with it shown is the headless one.
TEST_F(PlayCommand, TheDesignerOverlayChangesNothingTheGameDoes) {
    const std::string args = "--scene ICEBERG --input " + demo("crash") + " --seconds 75 --prefs :memory:";
    const fs::path windowTrace = dir_ / "window.trace", headlessTrace = dir_ / "headless.trace";
    const Result window = run(play(args + " --overlay --fast --trace " + windowTrace.string()));
    ASSERT_EQ(window.code, 0) << window.output;
    const Result headless = run(std::string(VALDORA_BINARY) + " run " + args + " --trace " + headlessTrace.string());
    ASSERT_EQ(headless.code, 0) << headless.output;
    const std::string trace = slurp(windowTrace);
    EXPECT_EQ(trace, slurp(headlessTrace));
    EXPECT_NE(trace.find(R"("ev":"material")"), std::string::npos) << "the lights' steps ran";
}

// xdotool moves the display's own pointer and types on its keyboard, so the game gets its
// input the way a player's reaches it: X, SDL, the pointer feed and the on-screen interface.
TEST_F(PlayCommand, AGamePlayedInTheWindowIsRecordedAndReplaysHeadlessByteForByte) {
    if (run("command -v xdotool").code != 0) GTEST_SKIP() << "xdotool is not installed (tools/install-deps)";
    const fs::path replay = dir_ / "game.replay", recorded = dir_ / "recorded.trace",
                   replayed = dir_ / "replayed.trace";
    // The menu's name field, then the first level's button, a press on the sea, and Escape
    // back to the menu and out of the game; the time limit only guards a slow machine.
    const std::string script = "set -e; " +
                               play("--scene Menu --seconds 50 --prefs " + (dir_ / "prefs.db").string() + " --record " +
                                    replay.string() + " --trace " + recorded.string()) +
                               " & game=$!; "
                               "w=$(timeout 30 xdotool search --sync --onlyvisible --name Valdora | head -1); sleep 1; "
                               "xdotool mousemove --window $w 640 214 click 1; sleep 0.5; "
                               "xdotool type --delay 60 Bo; xdotool key Return; sleep 0.5; "
                               "xdotool mousemove --window $w 640 289 click 1; sleep 2; "
                               "xdotool mousemove --window $w 640 600 mousedown 1; sleep 1; xdotool mouseup 1; "
                               "xdotool key Escape; sleep 2; xdotool key Escape; "
                               "wait $game";
    const Result game = run("bash -c '" + script + "'");
    ASSERT_EQ(game.code, 0) << game.output;

    const Result headless =
        run(std::string(VALDORA_BINARY) + " run --replay " + replay.string() + " --trace " + replayed.string());
    ASSERT_EQ(headless.code, 0) << headless.output;
    const std::string trace = slurp(recorded);
    EXPECT_EQ(trace, slurp(replayed));
    // The recording holds what the window delivered, and the game acted on it.
    EXPECT_NE(trace.find(R"("key":"Player name","type":"string","value":"Bo")"), std::string::npos) << trace;
    EXPECT_NE(trace.find(R"("ev":"load","name":"ICEBERG")"), std::string::npos) << trace;
    EXPECT_NE(slurp(replay).find(R"("held":1)"), std::string::npos) << "the press on the sea";
    EXPECT_NE(slurp(replay).find(R"("esc":1)"), std::string::npos);
}

}  // namespace
