// `valdora play` as a player or a script starts it: a bounded run writes a screenshot of the
// scene, an unknown scene and a missing display are refused with a message and an exit code.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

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

TEST_F(PlayCommand, BoundedRunWritesAScreenshotOfTheMenu) {
    const fs::path shot = dir_ / "menu.png";
    const Result r = run(play("--scene Menu --frames 5 --screenshot " + shot.string() + " --prefs " +
                              (dir_ / "prefs.db").string()));
    ASSERT_EQ(r.code, 0) << r.output;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "not a readable PNG";
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    std::set<uint32_t> colours;
    for (int i = 0; i < w * h; i += 37)
        colours.insert(uint32_t(pixels[i * 3]) << 16 | uint32_t(pixels[i * 3 + 1]) << 8 | pixels[i * 3 + 2]);
    stbi_image_free(pixels);
    EXPECT_GT(colours.size(), 100u) << "the screenshot looks blank";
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
