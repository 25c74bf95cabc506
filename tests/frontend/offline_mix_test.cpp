// The sound of shipped games as a player hears it, mixed offline: never dead air in any
// second, a full mix near -20 dBFS, peaks under -1 dBFS and nothing clipped, from the menu
// through the sinking, the rescue and its score screen to the combat range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/input_script.h"
#include "app/offline_mix.h"
#include "frontend/sound/mix_meter.h"

namespace {

TEST(OfflineMix, EveryShippedStretchSoundsFullWithoutDeadAirOrClipping) {
    // No device is needed to mix into memory; keep the audio libraries from looking for one.
    setenv("ALSOFT_DRIVERS", "none", 0);
    struct Case {
        const char* scene;
        const char* input;  // under demos/, or empty for none
        double seconds;
        double heldDown;  // the share of frames the bus may turn down by 6 dB or more
    };
    // The bus turns the mix down at its real peaks only, so a story breathes; the range's
    // blasts come one on another.
    const Case cases[] = {
        {"Menu", "", 30.0, 0.0},
        {"ICEBERG", "crash", 420.0, 0.05},   // the whole sinking
        {"ICEBERG", "rescue", 460.0, 0.05},  // the rescue won, then its score screen
        {"ICEBERG", "finish", 150.0, 0.0},   // the finish line, then the level's score screen
        {"RANGE", "range", 36.0, 0.15},      // the loudest blasts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.input);
        valdora::RunOptions options;
        options.scene = c.scene;
        options.seconds = c.seconds;
        if (*c.input)
            options.input = engine::loadInputScript(std::string(VALDORA_SOURCE_DIR "/demos/") + c.input + ".input");
        valdora::OfflineMix mix;
        try {
            mix = valdora::mixOffline(VALDORA_SOURCE_DIR "/scenes", options);
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << "no offline mixing here: " << e.what();
        }
        ASSERT_NEAR(double(mix.stereo.size()) / 2.0 / mix.sampleRate, c.seconds, 0.05);
        const auto rows = frontend::measureLoudness(mix.stereo, mix.sampleRate);
        const frontend::LoudnessRow& all = rows.back();
        // The first second is the beds fading in as the scene starts; from there on, none is dead.
        const std::vector<float> afterFirst(mix.stereo.begin() + std::ptrdiff_t(2 * mix.sampleRate), mix.stereo.end());
        EXPECT_GT(frontend::measureLoudness(afterFirst, mix.sampleRate).back().quietestSecondDb, -60.0)
            << "a second of dead air";
        EXPECT_GT(all.rmsDb, -24.0 - (c.input[0] ? 0.0 : 4.0)) << "too quiet a mix";
        EXPECT_LT(all.rmsDb, -16.0) << "too loud a mix";
        EXPECT_LT(all.peakDb, -1.0);
        EXPECT_EQ(all.clipped, 0);
        const auto heldDown = std::count_if(mix.busGains.begin(), mix.busGains.end(),
                                            [](float g) { return g < std::pow(10.0f, -6.0f / 20.0f); });
        EXPECT_LE(double(heldDown), c.heldDown * double(mix.busGains.size())) << "the bus holds the mix down";
    }
}

}  // namespace
