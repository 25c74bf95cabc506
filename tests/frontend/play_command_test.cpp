// `valdora play` as a player or a script starts it: a bounded run writes a screenshot of the
// scene, an unknown scene and a missing display are refused with a message and an exit code.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "frontend_fixtures.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    int code = -1;
    std::string output;
};

Result run(const std::string& command) {
    Result r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// In a sanitizer build the GL driver is unloaded when the window closes, and what it kept
// can then no longer be told from the game's own leaks; the window tests in this process
// keep the driver loaded and check for leaks instead.
std::string play(const std::string& arguments) {
    return std::string("ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" timeout 60 ") + VALDORA_BINARY + " --scenes " +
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
    const Result r = run(play("--scene Menu --frames 5 --screenshot " + shot.string() + " --prefs " +
                              (dir_ / "prefs.db").string()));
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
    for (const char* line : {"stats: run frames=10 fps=", "stats: recent frames=10 fps="}) {
        const auto at = r.output.find(line);
        ASSERT_NE(at, std::string::npos) << r.output;
        const std::string rest = r.output.substr(at, r.output.find('\n', at) - at);
        for (const char* key : {" frame_ms=", " cpu_ms=", " cores=", " draws=", " triangles="})
            EXPECT_NE(rest.find(key), std::string::npos) << rest;
        const auto draws = std::stoi(rest.substr(rest.find(" draws=") + 7));
        EXPECT_GT(draws, 10) << rest;
    }
}

TEST_F(PlayCommand, RefusesWhatItCannotPlay) {
    struct Case {
        const char* what;
        std::string command;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"unknown scene", play("--scene NoSuchScene --frames 1 --prefs :memory:"), 3, "NoSuchScene"},
        {"no display", "unset DISPLAY WAYLAND_DISPLAY; SDL_VIDEODRIVER=x11 " + play("--scene Menu --prefs :memory:"),
         5, "no display"},
        // Where SDL would draw off screen instead, a player must still be told.
        {"only an off-screen display", "SDL_VIDEODRIVER=offscreen " + play("--scene Menu --prefs :memory:"), 5,
         "no display"},
        {"multisamples out of range", play("--scene Menu --frames 1 --prefs :memory: --multisamples 17"), 2,
         "--multisamples"},
        {"unwritable screenshot",
         play("--scene Menu --frames 1 --prefs :memory: --screenshot " + (dir_ / "missing" / "x.png").string()), 6,
         "screenshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = run(c.command);
        EXPECT_EQ(r.code, c.code) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

}  // namespace
