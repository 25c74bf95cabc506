// The telegraph reads the steered ship as a player would: the order the throttle stands at
// and the speed over the water against the speed the ship is held to.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/world/renderer.h"
#include "frontend/base/ship_state.h"
#include "frontend/ui/telegraph_face.h"
#include "frontend_fixtures.h"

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

// The order shows what the engines do: the cruise turns them slow ahead with the throttle
// at rest, the strike (the liner's cruise cut) rings STOP while the throttle still runs down,
// and the dial goes dark with the hull's lights.
TEST(Telegraph, OrderFollowsTheEnginesNotOnlyTheThrottle) {
    struct Case {
        const char* what;
        bool liner;
        float cruise;
        float throttle;
        bool lightsOut;
        const char* label;
        bool dark;
    };
    const Case cases[] = {
        {"cruising, throttle at rest", true, 1.0f, 0.0f, false, "SLOW AHEAD", false},
        {"cruising at full", true, 1.0f, -1100.0f, false, "FULL AHEAD", false},
        {"struck at full, throttle running down", true, 0.0f, -900.0f, false, "STOP", false},
        {"struck, lights out", true, 0.0f, -400.0f, true, "STOP", true},
        {"lights flicker out before the strike", true, 1.0f, 0.0f, true, "SLOW AHEAD", false},
        {"rescue ship without cruise keeps its throttle", false, 0.0f, -550.0f, false, "HALF AHEAD", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frontend::ShipState ship;
        ship.liner = c.liner;
        ship.cruise = c.cruise;
        ship.throttle = c.throttle;
        ship.lightsOut = c.lightsOut;
        const frontend::TelegraphReading r = frontend::readTelegraph(ship);
        EXPECT_EQ(std::string(r.label), c.label);
        EXPECT_EQ(r.dark, c.dark);
    }
}

// The front end knows the ship controller only by its type and field names; this stands in
// for it with the fields the telegraph reads.
class FakeController : public engine::Script {
public:
    const char* typeName() const override { return "UserControl"; }
    void describe(engine::Fields& f) override {
        f.field("Valdora", liner);
        f.field("Cruise", cruise);
        f.field("hull2", hull);
        f.field("ShipHulllights5", dark);
    }
    bool liner = true;
    float cruise = 0.0f;
    engine::ObjectRef hull;
    engine::MaterialRef dark{"ShipHulllights5"};
};

TEST(Telegraph, ReadsTheLightsOutFromTheHullsMaterial) {
    frontend_testing::SceneApp app;
    engine::GameObject& hull = app.object("hull2");
    auto& look = hull.addComponent<engine::MeshRenderer>();
    look.setMaterial({"ShipHulllights1"});
    engine::GameObject& ship = app.object("Valdora");
    auto& controller = ship.addComponent<FakeController>();
    controller.hull = engine::ObjectRef(&hull);
    app.wake(hull);
    app.wake(ship);

    std::optional<frontend::ShipState> state = frontend::readShipState(app.scene());
    ASSERT_TRUE(state.has_value());
    EXPECT_FALSE(state->lightsOut);
    look.setMaterial({"ShipHulllights5"});
    state = frontend::readShipState(app.scene());
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->lightsOut);
    EXPECT_TRUE(frontend::readTelegraph(*state).dark);
}

}  // namespace
