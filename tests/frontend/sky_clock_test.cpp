// The sky follows the story from what the scene shows: dusk while the liner sails, night
// soon after it strikes (dated to the frame it happened in), dawn when the rescue ship takes
// over, and the plain day wherever no ship is steered.
#include <gtest/gtest.h>

#include <optional>

#include "frontend/base/ship_state.h"
#include "frontend/render/sky_clock.h"
#include "frontend_fixtures.h"

namespace {

using frontend::ShipState;
using frontend::SkyClock;

float brightness(const glm::vec3& c) { return 0.3f * c.r + 0.6f * c.g + 0.1f * c.b; }

ShipState liner(bool struck) {
    ShipState s;
    s.liner = true;
    s.cruise = struck ? 0.0f : 1.0f;
    return s;
}

ShipState rescueShip() {
    ShipState s;
    s.cruise = 0.5f;
    return s;
}

TEST(SkyClock, DuskThenNightAfterTheStrikeThenDawnForTheRescue) {
    frontend_testing::SceneApp app;
    const engine::Scene* scene = &app.scene();
    const frontend::Environment day;
    SkyClock sky;

    sky.follow(scene, std::nullopt, 0.0);
    EXPECT_EQ(sky.light(day).skyZenith, day.skyZenith) << "no ship steered: the day stays";

    for (double t = 0.0; t < 30.0; t += 1.0) sky.follow(scene, liner(false), t);
    EXPECT_EQ(sky.nightShare(), 0.0f) << "sailing keeps the dusk";
    EXPECT_EQ(sky.light(day).skyHorizon, SkyClock::dusk().skyHorizon);

    // Struck at 30 s: still dusk just after, deepening, full night before the first flicker.
    sky.follow(scene, liner(true), 30.0);
    sky.follow(scene, liner(true), 31.0);
    EXPECT_EQ(sky.nightShare(), 0.0f);
    float last = 0.0f;
    for (double t = 32.0; t <= 30.0 + SkyClock::kNightIsDark; t += 1.0) {
        sky.follow(scene, liner(true), t);
        EXPECT_GE(sky.nightShare(), last) << "at " << t;
        last = sky.nightShare();
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_LT(SkyClock::kNightIsDark, 22.7) << "the night must have fallen before the lights first flicker";
    const frontend::Environment night = sky.light(day);
    EXPECT_EQ(night.swell, 1.0f) << "the liner sinks in a calm sea";
    EXPECT_LT(brightness(night.skyHorizon), brightness(SkyClock::dusk().skyHorizon) / 5.0f);
    EXPECT_LT(brightness(night.ambient + night.sunColor), brightness(SkyClock::dusk().ambient) * 1.5f);

    // The rescue ship steered: from the night to the dawn.
    sky.follow(scene, rescueShip(), 400.0);
    EXPECT_EQ(sky.dawnShare(), 0.0f);
    EXPECT_EQ(sky.light(day).skyHorizon, night.skyHorizon);
    EXPECT_EQ(sky.light(day).swell, SkyClock::kRescueSwell) << "the open sea's swell from the rescue's first moment";
    EXPECT_GT(SkyClock::kRescueSwell, 2.0f);
    sky.follow(scene, rescueShip(), 400.0 + SkyClock::kDawnIsLight);
    EXPECT_EQ(sky.light(day).skyHorizon, SkyClock::dawn().skyHorizon);
}

TEST(SkyClock, AWindowOpenedLateShowsTheMomentsLightAndANewSceneStartsOver) {
    frontend_testing::SceneApp first, second;
    const frontend::Environment day;
    struct Case {
        const char* what;
        ShipState ship;
        glm::vec3 horizon;
    };
    const Case cases[] = {
        {"mid-sinking", liner(true), SkyClock::night().skyHorizon},
        {"mid-rescue", rescueShip(), SkyClock::dawn().skyHorizon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkyClock sky;
        sky.follow(&first.scene(), c.ship, 200.0);
        EXPECT_EQ(sky.light(day).skyHorizon, c.horizon);
        sky.follow(&second.scene(), std::nullopt, 201.0);
        EXPECT_EQ(sky.light(day).skyHorizon, day.skyHorizon);
    }
}

}  // namespace
