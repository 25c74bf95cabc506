// Keys, gamepad buttons and the stick play the game a finger plays: each case's scripts must
// give the pointer script's trace byte for byte (the ship's pose traced every frame, so a
// pointer a pixel off would show). And a paused game, read by its own time, is the game
// played without the pause.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/child_run.h"

namespace {

namespace fs = std::filesystem;
const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";

// Where two traces part, so a failure shows one line rather than both whole traces.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::istringstream ina(a), inb(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(ina, la));
        const bool gb = static_cast<bool>(std::getline(inb, lb));
        if (!ga || !gb || la != lb)
            return "line " + std::to_string(line) + ":\n  " + (ga ? la : "(end)") + "\n  " + (gb ? lb : "(end)");
    }
}

class DeviceInput : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("valdora-keys-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The trace of `script` played from `scene`, the liner's pose in every frame.
    std::string trace(const std::string& scene, const std::string& script, double seconds,
                      const std::string& extra = "") {
        const fs::path input = dir_ / "game.input";
        const fs::path out = dir_ / "game.trace";
        std::ofstream(input, std::ios::binary | std::ios::trunc) << script;
        const auto r =
            testing_support::runChild(std::string(VALDORA_BINARY) + " --scenes " + kScenes + " run --scene " + scene +
                                      " --seconds " + std::to_string(seconds) + " --input " + input.string() +
                                      " --prefs :memory: --watch Valdora" + " --trace " + out.string() + " " + extra);
        EXPECT_EQ(r.code, 0) << r.output;
        std::ifstream in(out, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path dir_;
};

TEST_F(DeviceInput, KeysButtonsAndTheStickPlayTheGameAPointerPlays) {
    struct Case {
        const char* what;
        const char* scene;
        const char* pointer;
        std::vector<const char*> devices;
    };
    const Case cases[] = {
        {"ahead",
         "ICEBERG",
         "0 hold tag:FORWARD 30\n",
         {"0 keyhold up 30\n", "0 keyhold w 30\n", "0 padhold dpup 30\n", "0 stick 0,1 30\n"}},
        {"ahead, port, a starboard tap, astern",
         "ICEBERG",
         "0 hold tag:FORWARD 10\n10 hold tag:LEFT 4\n20 tap tag:RIGHT\n22 hold tag:BACK 3\n",
         {"0 keyhold up 10\n10 keyhold a 4\n20 key d\n22 keyhold down 3\n",
          "0 padhold dpup 10\n10 stick -1,0.2 4\n20 pad dpright\n22 stick 0,-0.7 3\n"}},
        // The last pad pressed holds the finger; letting it go hands it back to the other.
        {"two pads at once",
         "ICEBERG",
         "0 hold tag:FORWARD 4\n4 hold tag:LEFT 3\n7 hold tag:FORWARD 5\n",
         {"0 keyhold up 12\n4 keyhold left 3\n", "0 keyhold w 12\n4 padhold dpleft 3\n"}},
        // Two buttons of one label (a rocket each side) have a key each, in the order shown.
        {"the ship's buttons",
         "ICEBERG",
         "2 click HornBut\n3 click SpotBut\n3.5 click RocketButton2\n3.7 click RocketButton1\n4 click MenuBut\n",
         {"2 key h\n3 key l\n3.5 key f\n3.7 key r\n4 key m\n",
          "2 pad x\n3 pad y\n3.5 pad leftstick\n3.7 pad rightshoulder\n4 pad back\n"}},
        // The menu has no pads: the arrows and Tab walk its buttons, Enter presses one.
        {"the menu by keys",
         "Menu",
         "0.5 click ChallengeButton\n",
         // The name field comes first; Enter there starts typing (the window's) and presses nothing.
         {"0.1 key tab\n0.15 key return\n0.2 key tab\n0.25 key tab\n0.3 key down\n0.4 key up\n0.45 key down\n"
          "0.5 key return\n",
          "0.1 key down\n0.2 key right\n0.3 keyhold left_shift 0.05\n0.3 key tab\n0.4 key down\n0.45 pad dpdown\n"
          "0.47 key down\n0.5 pad a\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = trace(c.scene, c.pointer, 32);
        ASSERT_NE(firstDifference(expected, trace(c.scene, "", 32)), "") << "the pointer script must change the game";
        for (const char* devices : c.devices)
            EXPECT_EQ(firstDifference(trace(c.scene, devices, 32), expected), "") << devices;
    }
}

TEST_F(DeviceInput, RunPlaysKeysThroughTheSettingsKeyMap) {
    const fs::path settings = dir_ / "settings.json";
    std::ofstream(settings) << R"({"keys": {"forward": ["i"], "pause": ["o"]}})";
    const std::string pointer = trace("ICEBERG", "0 hold tag:FORWARD 20\n", 25);
    const std::string remapped = "0 keyhold i 20\n";
    EXPECT_EQ(firstDifference(trace("ICEBERG", remapped, 25, "--settings " + settings.string()), pointer), "");
    EXPECT_NE(firstDifference(trace("ICEBERG", remapped, 25), pointer), "") << "without the file, i is no pad";
    EXPECT_NE(firstDifference(trace("ICEBERG", "0 keyhold up 20\n", 25, "--settings " + settings.string()), pointer),
              "")
        << "up is no longer ahead";

    // A damaged file: named, kept aside byte for byte, the defaults played, and the run goes on.
    std::ofstream(settings, std::ios::trunc) << "{\"keys\": [";
    const fs::path input = dir_ / "keys.input";
    std::ofstream(input) << "0 keyhold up 20\n";
    const auto r = testing_support::runChild(std::string(VALDORA_BINARY) + " --scenes " + kScenes +
                                             " run --scene ICEBERG --seconds 25 --prefs :memory: --watch Valdora" +
                                             " --input " + input.string() + " --settings " + settings.string() +
                                             " --trace " + (dir_ / "damaged.trace").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find(settings.string() + " is damaged"), std::string::npos) << r.output;
    std::ifstream aside(settings.string() + ".damaged");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>()), "{\"keys\": [");
    std::ifstream played(dir_ / "damaged.trace");
    EXPECT_EQ(firstDifference(std::string((std::istreambuf_iterator<char>(played)), std::istreambuf_iterator<char>()),
                              pointer),
              "");
}

// Lines of a trace without their frame numbers.
std::string byGameTime(const std::string& trace) {
    std::istringstream in(trace);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        const std::size_t comma = line.find(',');
        out +=
            (line.rfind("{\"f\":", 0) == 0 && comma != std::string::npos ? "{" + line.substr(comma + 1) : line) + "\n";
    }
    return out;
}

TEST_F(DeviceInput, APausedGameGoesOnAsIfThePauseWasNotThere) {
    // Held through the pause (the ship must not move while paused), then steered afterwards.
    const std::string plain = trace("ICEBERG", "0 hold tag:FORWARD 20\n12 tap tag:LEFT\n", 30);
    const struct {
        const char* what;
        const char* script;
    } paused[] = {
        {"key p", "0 hold tag:FORWARD 25\n10.5 key p\n15.5 key p\n17 tap tag:LEFT\n"},
        {"the gamepad's start", "0 hold tag:FORWARD 22\n3 pad start\n5 pad start\n14 tap tag:LEFT\n"},
        // Help pauses too; Escape steps back to the pause panel, then to the game.
        {"help and Escape", "0 hold tag:FORWARD 22\n3 key f1\n4 key escape\n5 key escape\n14 tap tag:LEFT\n"},
        // What is pressed while paused is the pause panel's, not the game's.
        {"a click while paused",
         "0 hold tag:FORWARD 21\n8 key p\n8.5 click HornBut\n8.6 key h\n9 key p\n13 tap tag:LEFT\n"},
    };
    for (const auto& p : paused) {
        SCOPED_TRACE(p.what);
        const std::string game = trace("ICEBERG", p.script, 35);
        // The pause's runner time is left out at the end: the paused run played as much game.
        const std::string expected = byGameTime(plain);
        EXPECT_EQ(firstDifference(byGameTime(game).substr(0, expected.size()), expected), "");
    }
}

}  // namespace
