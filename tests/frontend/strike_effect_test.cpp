// The strike's spray, broken ice and camera shake: thrown from the bow when the liner
// strikes, gone within seconds, and never replayed for a window that opens later.
#include <gtest/gtest.h>

#include <vector>

#include "frontend/render/strike_effect.h"
#include "frontend_fixtures.h"

namespace {

using frontend::ShipState;

// Cruise alone tells a struck liner (0) from a sailing one (1). The hull faces +z, so its bow lies
// at x 10, z 120: the centre's 100 plus the half length of 20.
ShipState liner(bool struck) {
    ShipState s;
    s.liner = true;
    s.cruise = struck ? 0.0f : 1.0f;
    s.forward = {0.0f, 0.0f, 1.0f};
    s.hullCentre = {10.0f, 0.0f, 100.0f};
    s.hullHalfSize = {3.0f, 20.0f};
    return s;
}

struct Moment {
    std::size_t spray = 0, ice = 0;
    // Both stay at 1e9 when nothing is drawn, so a check on lowest means something only beside the
    // counts.
    float lowest = 1e9f, nearestBow = 1e9f;
    float shake = 0.0f;
};

// The effect keeps its state between calls, so one test passes the same strike with rising times.
Moment at(frontend::StrikeEffect& strike, const engine::Scene* scene, double t, bool struck = true) {
    strike.follow(scene, liner(struck), t);
    std::vector<frontend::Sprite> spray, ice;
    strike.sprites(0.0f, spray, ice);
    Moment m{spray.size(), ice.size()};
    for (const auto* list : {&spray, &ice})
        for (const frontend::Sprite& s : *list) {
            m.lowest = std::min(m.lowest, s.at.y);
            // Measured across the water without height, so spray high above the bow still counts
            // as near. The point must match the bow that liner() gives.
            m.nearestBow = std::min(m.nearestBow, glm::distance(glm::vec2(s.at.x, s.at.z), glm::vec2(10.0f, 120.0f)));
        }
    m.shake = glm::length(strike.shake());
    return m;
}

TEST(StrikeEffect, SprayIceAndShakeAtTheBowForAFewSecondsOnly) {
    frontend_testing::SceneApp app;
    frontend::StrikeEffect strike;
    // The effect has to see the liner under way first; the strike is then the change at 12.0.
    at(strike, &app.scene(), 10.0, false);
    const Moment sailing = at(strike, &app.scene(), 11.0, false);
    EXPECT_EQ(sailing.spray + sailing.ice, 0u);
    EXPECT_EQ(sailing.shake, 0.0f);

    at(strike, &app.scene(), 12.0);  // struck
    const Moment soon = at(strike, &app.scene(), 12.5);
    EXPECT_GT(soon.spray, 20u);
    EXPECT_GT(soon.ice, 10u);
    EXPECT_GE(soon.lowest, 0.0f) << "nothing under the sea";
    EXPECT_LT(soon.nearestBow, 8.0f) << "thrown from the bow";
    EXPECT_GT(soon.shake, 0.01f);
    EXPECT_EQ(at(strike, &app.scene(), 14.0).shake, 0.0f) << "the shake is short";
    const Moment later = at(strike, &app.scene(), 17.0);
    EXPECT_EQ(later.spray + later.ice, 0u) << "all back in the sea";
}

TEST(StrikeEffect, AWindowOpenedAfterTheStrikeShowsNoneOfIt) {
    frontend_testing::SceneApp app;
    frontend::StrikeEffect strike;
    // The first state this effect sees is already struck, so there is no change to set it off.
    const Moment m = at(strike, &app.scene(), 100.0);
    EXPECT_EQ(m.spray + m.ice, 0u);
    EXPECT_EQ(m.shake, 0.0f);
}

}  // namespace
