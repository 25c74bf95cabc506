// The telegraph reads the steered ship as a player would: the order the throttle stands at
// and the speed over the water against the speed the ship is held to.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "frontend/base/ship_state.h"
#include "frontend/ui/telegraph_face.h"

namespace {

TEST(Telegraph, ReadsTheOrderAndTheSpeedOverTheWater) {
    struct Case {
        const char* what;
        float throttle;
        engine::Vec3 velocity;
        float order;
        const char* label;
        float speed;
        float share;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"at rest", 0.0f, {0, 0, 0}, 0.0f, "STOP", 0.0f, 0.0f},
        {"a little ahead", -200.0f, {0, 0, 3}, 200.0f / 1100.0f, "SLOW AHEAD", 3.0f, 0.3f},
        {"half", -550.0f, {3, 0, 4}, 0.5f, "HALF AHEAD", 5.0f, 0.5f},
        {"full, sinking fast", -1100.0f, {0, -30, 6}, 1.0f, "FULL AHEAD", 6.0f, 0.6f},
        {"past the stops", -5000.0f, {0, 0, 40}, 1.0f, "FULL AHEAD", 40.0f, 1.0f},
        {"level data astern", 300.0f, {0, 0, -2}, 0.0f, "STOP", 2.0f, 0.2f},
        {"unreadable", nan, {nan, 0, 0}, 0.0f, "STOP", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frontend::ShipState ship;
        ship.throttle = c.throttle;
        ship.velocity = c.velocity;
        ship.speedCap = 10.0f;
        const frontend::TelegraphReading r = frontend::readTelegraph(ship);
        EXPECT_NEAR(r.order, c.order, 1e-5f);
        EXPECT_EQ(std::string(r.label), c.label);
        EXPECT_NEAR(r.speed, c.speed, 1e-4f);
        EXPECT_NEAR(r.speedShare, c.share, 1e-5f);
    }
}

}  // namespace
