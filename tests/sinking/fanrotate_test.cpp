// Propellers, stern and tilting parts: the turning rules of Fanrotate and Fanrotate2.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/world/game_object.h"
#include "engine/world/ui.h"
#include "sinking/Fanrotate.h"
#include "sinking/Fanrotate2.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

bool sameRotation(const engine::Quat& a, const engine::Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-6f; }

// The script with one flag set, turning at 45 degrees per game second.
template <class S, bool S::*Flag>
void spinning(engine::GameObject& o) {
    auto& s = o.addComponent<S>();
    s.*Flag = true;
    s.turnspeed = 45.0f;
}

TEST(FanrotateTest, EachFlagTurnsAboutItsOwnAxis) {
    struct Case {
        const char* name;
        void (*add)(engine::GameObject&);
        engine::Vec3 axis;  // the object's own axis it turns about
        float degrees;      // in one game second
    };
    const Case cases[] = {
        {"Fanrotate tank", spinning<Fanrotate, &Fanrotate::tank>, {0, 1, 0}, 45.0f},
        {"Fanrotate Propella", spinning<Fanrotate, &Fanrotate::Propella>, {1, 0, 0}, 45.0f},
        // A positive turn about the backward axis is a negative one about forward.
        {"Fanrotate turbine", spinning<Fanrotate, &Fanrotate::turbine>, {0, 0, 1}, -45.0f},
        {"Fanrotate2 tank", spinning<Fanrotate2, &Fanrotate2::tank>, {0, 0, 1}, 45.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w({}, registerGameComponents);
        engine::GameObject& part = w.object("part");
        // A tilted start shows that the turns are made about the object's own axes.
        const engine::Quat tilt = engine::eulerDegrees({30.0f, 0.0f, 0.0f});
        part.setRotation(tilt);
        c.add(part);
        w.wake(part);
        steps(w, 50);  // one game second
        const engine::Quat expected = tilt * engine::angleAxisDegrees(c.degrees, c.axis);
        EXPECT_TRUE(sameRotation(part.rotation(), expected));
    }
}

TEST(FanrotateTest, BuildingTumbleLeavesTheObjectAsItWas) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& a = w.object("a");
    auto& one = a.addComponent<Fanrotate>();
    one.Building = true;
    one.BuildingTurn = 90.0f;
    engine::GameObject& b = w.object("b");
    auto& two = b.addComponent<Fanrotate2>();
    two.Building = true;
    two.BuildingTurn = 90.0f;
    w.wake(a);
    w.wake(b);
    steps(w, 100);
    EXPECT_EQ(a.rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(b.rotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_EQ(a.position(), engine::Vec3(0.0f));
    EXPECT_EQ(b.position(), engine::Vec3(0.0f));
}

TEST(FanrotateTest, TurnCamHandlersSteerOnlyTankCopies) {
    struct Case {
        const char* script;
        bool tank;
        const char* handler;
        float expected;
    };
    const Case cases[] = {
        {"Fanrotate", true, "TurnCamL", -1.2f},  {"Fanrotate", true, "TurnCamR", 1.2f},
        {"Fanrotate", false, "TurnCamL", 7.0f},  {"Fanrotate", false, "TurnCamR", 7.0f},
        {"Fanrotate2", true, "TurnCamL", -1.5f}, {"Fanrotate2", true, "TurnCamR", 1.5f},
        {"Fanrotate2", false, "TurnCamL", 7.0f}, {"Fanrotate2", false, "TurnCamR", 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + (c.tank ? " tank " : " ") + c.handler);
        TestWorld w({}, registerGameComponents);
        engine::GameObject& craft = w.object("craft");
        float* turnspeed = nullptr;
        if (std::string(c.script) == "Fanrotate") {
            auto& s = craft.addComponent<Fanrotate>();
            s.tank = c.tank;
            s.turnspeed = 7.0f;
            turnspeed = &s.turnspeed;
        } else {
            auto& s = craft.addComponent<Fanrotate2>();
            s.tank = c.tank;
            s.turnspeed = 7.0f;
            turnspeed = &s.turnspeed;
        }
        w.wake(craft);
        // As an on-screen button would call it: by script and handler name.
        EXPECT_TRUE((engine::HandlerBinding{engine::ObjectRef(&craft), c.script, c.handler}.invoke()));
        EXPECT_EQ(*turnspeed, c.expected);
    }
}

TEST(Fanrotate2Test, SinkEndClimbsToItsPeakThenTheTurnDiesAway) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& hull = w.object("hull");
    auto& plunge = hull.addComponent<Fanrotate2>();
    plunge.SinkEnd = true;
    w.wake(hull);

    int climb = 0;
    while (climb < 1000) {
        steps(w, 1);
        ++climb;
        if (!plunge.onoff) break;
    }
    EXPECT_EQ(climb, 191);
    EXPECT_GT(plunge.turnspeed, 2.5f);
    EXPECT_LT(plunge.turnspeed, 2.5f + 0.014f);
    EXPECT_NEAR(plunge.SinkSpeed1, 0.0761f, 1e-5f);
    const float held = plunge.SinkSpeed1;

    int decay = 0;
    while (plunge.turnspeed > 0.0f && decay < 10000) {
        steps(w, 1);
        ++decay;
    }
    EXPECT_EQ(decay, 2781);
    EXPECT_EQ(plunge.SinkSpeed1, held);

    // Then it sinks and slides at the held speed without turning; the slide is 1 / 1.5 of the sink.
    const engine::Vec3 before = hull.position();
    const engine::Quat turned = hull.rotation();
    steps(w, 10);
    const engine::Vec3 moved = glm::inverse(turned) * (hull.position() - before);
    EXPECT_NEAR(moved.y, -held * kStep * 10, 1e-5f);
    EXPECT_NEAR(moved.x, held * kStep * 10 / 1.5f, 1e-5f);
    EXPECT_TRUE(sameRotation(hull.rotation(), turned));
}

TEST(Fanrotate2Test, SinkEndRaisesANegativeRateAtOnce) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& hull = w.object("hull");
    auto& plunge = hull.addComponent<Fanrotate2>();
    plunge.SinkEnd = true;
    plunge.turnspeed = -5.0f;
    w.wake(hull);
    steps(w, 1);
    EXPECT_EQ(plunge.turnspeed, 0.0f);
    EXPECT_TRUE(plunge.onoff);
}

TEST(FanrotateTest, BurstsResumeAtTheRateWhereTheyStopped) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& stern = w.object("backend");
    auto& burst = stern.addComponent<Fanrotate>();
    burst.ValdoraBack = true;
    auto& plunge = stern.addComponent<Fanrotate2>();
    plunge.SinkEnd = true;
    plunge.setEnabled(false);
    w.wake(stern);

    // The timeline's bursts: on for a while, off, on again.
    steps(w, 5);
    EXPECT_NEAR(burst.turnspeed, 5 * 0.024f, 1e-6f);
    burst.setEnabled(false);
    const engine::Vec3 at = stern.position();
    steps(w, 20);
    EXPECT_EQ(stern.position(), at);
    burst.setEnabled(true);
    steps(w, 3);
    EXPECT_NEAR(burst.turnspeed, 8 * 0.024f, 1e-6f);
    EXPECT_GT(stern.position().y, at.y);  // the stern rises

    // Fanrotate2 arms its climb once in its life: re-enabling after the peak does not re-arm it.
    burst.setEnabled(false);
    plunge.setEnabled(true);
    steps(w, 200);
    ASSERT_FALSE(plunge.onoff);
    const float rate = plunge.turnspeed;
    plunge.setEnabled(false);
    steps(w, 10);
    plunge.setEnabled(true);
    steps(w, 1);
    EXPECT_FALSE(plunge.onoff);
    EXPECT_NEAR(plunge.turnspeed, rate - 0.0009f, 1e-6f);
}

}  // namespace
}  // namespace valdora
