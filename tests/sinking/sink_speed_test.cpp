// Hull descent and the plunge's bobbing schedule, driven one physics step per frame.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/world/game_object.h"
#include "sinking/SinkSpeed.h"
#include "sinking/SinkSpeed2.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

TEST(SinkSpeedTest, DescendsAlongItsOwnDownAxisEverFaster) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& hull = w.object("hull");
    hull.setRotation(engine::eulerDegrees({0.0f, 0.0f, 90.0f}));  // own down is world +x
    auto& sink = hull.addComponent<SinkSpeed>();
    w.wake(hull);

    steps(w, 1000);
    EXPECT_NEAR(sink.SinkSpeed1, 0.0001f + 1000 * 0.000001f, 1e-7f);
    // Speeds 0.000101 .. 0.0011 over 1000 steps of 0.02 s: an arithmetic series.
    const float expected = 0.02f * (1000 * 0.0001f + 0.000001f * 1000 * 1001 / 2);
    EXPECT_NEAR(hull.position().x, expected, 1e-5f);
    EXPECT_NEAR(hull.position().y, 0.0f, 1e-5f);
}

// Steps until the ramp turns (onoff2 first set) and until it rests (both flags clear).
struct RampRun {
    int turnStep = -1;
    int restStep = -1;
    bool roseFirst = false;
};

RampRun runRamp(float startSpeed) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& hull = w.object("hull");
    auto& ramp = hull.addComponent<SinkSpeed2>();
    ramp.Sinkspeed = startSpeed;
    w.wake(hull);
    RampRun run;
    for (int step = 1; step <= 2000 && run.restStep < 0; ++step) {
        const float before = hull.position().y;
        steps(w, 1);
        if (step == 1) run.roseFirst = hull.position().y > before;
        if (run.turnStep < 0 && ramp.onoff2) run.turnStep = step;
        if (!ramp.onoff && !ramp.onoff2) run.restStep = step;
    }
    // At rest nothing moves any more.
    const engine::Vec3 rest = hull.position();
    steps(w, 100);
    EXPECT_EQ(hull.position(), rest);
    EXPECT_LE(ramp.Sinkspeed, 0.0f);
    EXPECT_GT(ramp.Sinkspeed, -0.0004f);
    return run;
}

TEST(SinkSpeed2Test, RampRisesToItsPeakThenFallsToRest) {
    struct Case {
        float start;
        int turnStep;  // the step in which the speed reaches 0.2
        int restStep;  // the turning step counts as the first of the fall
        bool rises;    // the first step moves the object up
    };
    const Case cases[] = {
        {0.0f, 200, 699, false},   // 200 up, 500 down
        {0.2f, 1, 503, false},     // turns in its first step: 0.201 falls in 503
        {0.35f, 1, 878, false},    // 0.351 falls in 878
        {-0.05f, 250, 749, true},  // rises until the speed passes 0, then sinks as usual
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Sinkspeed " + std::to_string(c.start));
        const RampRun run = runRamp(c.start);
        EXPECT_EQ(run.turnStep, c.turnStep);
        EXPECT_EQ(run.restStep, c.restStep);
        EXPECT_EQ(run.roseFirst, c.rises);
    }
}

TEST(SinkSpeed2Test, TheTurningStepMovesTheObjectTwice) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& hull = w.object("hull");
    auto& ramp = hull.addComponent<SinkSpeed2>();
    ramp.Sinkspeed = 0.25f;
    w.wake(hull);
    steps(w, 1);
    // 0.251 on the way up, then 0.2506 on the way down, in the same step.
    EXPECT_NEAR(hull.position().y, -(0.251f + 0.2506f) * kStep, 1e-6f);
}

TEST(SinkSpeed2Test, DisablingPausesTheRampAndReenablingDoesNotRestartIt) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& hull = w.object("hull");
    auto& ramp = hull.addComponent<SinkSpeed2>();
    w.wake(hull);
    steps(w, 100);
    const float speed = ramp.Sinkspeed;
    const engine::Vec3 at = hull.position();
    ramp.setEnabled(false);
    steps(w, 50);
    EXPECT_EQ(hull.position(), at);
    ramp.setEnabled(true);
    steps(w, 1);
    EXPECT_NEAR(ramp.Sinkspeed, speed + 0.001f, 1e-7f);

    steps(w, 700);  // to rest
    ASSERT_FALSE(ramp.onoff || ramp.onoff2);
    ramp.setEnabled(false);
    steps(w, 1);
    ramp.setEnabled(true);
    steps(w, 5);
    EXPECT_FALSE(ramp.onoff || ramp.onoff2);
}

// The bobbing schedule, with level-data speeds it must ignore.
struct Bobbing {
    explicit Bobbing(float timeScale = 1.0f) : w({}, registerGameComponents), ship(w.object("MoveAll")) {
        ship.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));  // astern is world -x
        bob = &ship.addComponent<SinkSpeed2>();
        bob->MoveALL = true;
        bob->Sinkspeed = 3.0f;
        bob->Adustmentspeed = 7.0f;
        bob->setEnabled(false);
        w.wake(ship);
        w.app().setTimeScale(timeScale);
    }
    TestWorld w;
    engine::GameObject& ship;
    SinkSpeed2* bob;
};

TEST(SinkSpeed2Test, BobbingStartsFromTheScheduleNotFromLevelData) {
    Bobbing b;
    b.bob->setEnabled(true);
    steps(b.w, 1);
    EXPECT_EQ(b.bob->Adustmentspeed, 1.0f);
    EXPECT_EQ(b.bob->Sinkspeed, 0.05f);
    // The first physics step already moved at the schedule's speeds.
    EXPECT_NEAR(b.ship.position().y, -0.05f * kStep, 1e-7f);
    EXPECT_NEAR(b.ship.position().x, -1.0f * kStep / 40.0f, 1e-7f);
}

TEST(SinkSpeed2Test, BobbingFollowsItsScheduleAndLogsBobOnce) {
    Bobbing b;
    b.bob->setEnabled(true);
    const double t0 = b.w.app().time().now;
    struct Sample {
        double at;  // game seconds after enabling, between two rows of the schedule
        float adjust;
        float sink;
    };
    const Sample samples[] = {
        {0.5, 1, 0.05f},  {2.0, 2, 0.05f},  {4.0, 3, 0.05f},  {6.0, 3, 0.05f},  {7.5, 4, 0.05f},
        {9.5, 4, 0.05f},  {10.3, 5, 0.05f}, {12.0, 5, 0.05f}, {20.0, 5, 0.02f}, {28.0, 4, 0.01f},
        {29.0, 3, 0.01f}, {29.9, 2, 0.03f}, {30.5, 2, 0.05f}, {31.1, 2, 0.08f}, {31.7, 2, 0.1f},
        {32.3, 2, 0.14f}, {32.9, 2, 0.18f}, {33.5, 2, 0.22f}, {34.1, 2, 0.25f}, {60.0, 2, 0.25f},
    };
    for (const Sample& s : samples) {
        while (b.w.app().time().now - t0 < s.at) b.w.frames(1);
        SCOPED_TRACE("at " + std::to_string(s.at));
        EXPECT_EQ(b.bob->Adustmentspeed, s.adjust);
        EXPECT_EQ(b.bob->Sinkspeed, s.sink);
    }
    const std::vector<double> bobs = traceTimes(b.w, "\"ev\":\"log\",\"line\":\"BOB\"");
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_NEAR(bobs[0] - t0, 8.0, 1.0 / 60.0 + kTraceSlack);

    // Re-enabling neither restarts the schedule nor resets its speeds.
    b.bob->setEnabled(false);
    b.w.frames(1);
    b.bob->setEnabled(true);
    b.w.frames(120);
    EXPECT_EQ(b.bob->Sinkspeed, 0.25f);
    EXPECT_EQ(traceTimes(b.w, "\"line\":\"BOB\"").size(), 1u);
}

TEST(SinkSpeed2Test, BobbingDistancesDoNotDependOnTheTimeScale) {
    // Both worlds play frames of 1/30 game second: the normal one at 30 real frames per
    // second, the doubled one at 60. Only the time scale differs, and with it the real time.
    Bobbing normal(1.0f);
    Bobbing fast(2.0f);
    normal.bob->setEnabled(true);
    fast.bob->setEnabled(true);
    int normalFrames = 0;
    int fastFrames = 0;
    for (const double at : {3.0, 10.6, 27.6, 31.4, 36.0}) {
        SCOPED_TRACE("at " + std::to_string(at));
        for (; normal.w.app().time().now + 1e-9 < at; ++normalFrames) normal.w.frames(1, 30.0);
        for (; fast.w.app().time().now + 1e-9 < at; ++fastFrames) fast.w.frames(1, 60.0);
        EXPECT_EQ(normal.ship.position(), fast.ship.position());
        EXPECT_EQ(normalFrames, fastFrames);  // the same game frames, in half the real time
    }
    EXPECT_LT(normal.ship.position().y, -1.0f);  // it really went somewhere
}

}  // namespace
}  // namespace valdora
