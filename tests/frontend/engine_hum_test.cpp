// The engines' hum follows the liner's throttle with the inertia of real engines and dies
// away with them when they stop.
#include <gtest/gtest.h>

#include "frontend/sound/engine_hum.h"

namespace {

TEST(EngineHum, RisesWithTheThrottleWithoutJumping) {
    frontend::EngineHum hum;
    const float idlePitch = hum.pitch(), idleGain = hum.gain();
    EXPECT_LT(idlePitch, 1.0f);
    EXPECT_GT(idleGain, 0.2f) << "an idling engine is still heard";
    hum.follow(1.0f, 1.0f / 60.0f);
    EXPECT_LT(hum.pitch() - idlePitch, 0.05f) << "one frame of full throttle does not spin the shafts up";
    for (int i = 0; i < 600; ++i) hum.follow(1.0f, 1.0f / 60.0f);
    EXPECT_GT(hum.pitch(), 1.2f);
    EXPECT_NEAR(hum.gain(), 1.0f, 0.02f);
    // Demand beyond the throttle's range counts as full, astern as idle.
    frontend::EngineHum over, astern;
    for (int i = 0; i < 600; ++i) {
        over.follow(3.0f, 1.0f / 60.0f);
        astern.follow(-1.0f, 1.0f / 60.0f);
    }
    EXPECT_NEAR(over.pitch(), hum.pitch(), 1e-3f);
    EXPECT_FLOAT_EQ(astern.pitch(), idlePitch);
}

TEST(EngineHum, DiesWithTheEngines) {
    frontend::EngineHum hum;
    for (int i = 0; i < 600; ++i) hum.follow(0.6f, 1.0f / 60.0f);
    float pitch = hum.pitch(), gain = hum.gain();
    int frames = 0;
    while (!hum.silent() && frames < 60 * 30) {
        hum.runDown(1.0f / 60.0f);
        EXPECT_LE(hum.pitch(), pitch);
        EXPECT_LE(hum.gain(), gain);
        pitch = hum.pitch();
        gain = hum.gain();
        ++frames;
    }
    EXPECT_GT(frames, 60) << "the engines run down, not cut out";
    EXPECT_LT(frames, 60 * 8) << "and are silent within seconds";
    EXPECT_FLOAT_EQ(hum.gain(), 0.0f);
}

}  // namespace
