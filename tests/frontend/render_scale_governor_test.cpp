// The paced window's render scale follows how its frames keep time: down a step when too
// many come late, up again after a calm spell, never past its ceiling or floor, and settling
// on a machine that keeps time only below the ceiling.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/shell/render_scale_governor.h"

namespace {

using frontend::RenderScaleGovernor;

struct Outcome {
    float last = 0.0f;
    int changes = 0;
    float lowest = 0.0f;
};

// Plays `seconds` of frames, each taking `interval(scale, t)` seconds at the scale in force,
// `t` counted from the start of this call.
Outcome play(RenderScaleGovernor& g, double seconds, const std::function<double(float, double)>& interval,
             double& now) {
    const double start = now, end = now + seconds;
    g.frame(now);
    while (now < end) {
        now += interval(g.scale(), now - start);
        g.frame(now);
    }
    return {g.scale(), g.changes(), g.lowest()};
}

constexpr double kOnTime = 1.0 / 60.0;
constexpr double kLate = 1.0 / 30.0;

TEST(RenderScaleGovernor, FollowsHowFramesKeepTime) {
    struct Case {
        const char* what;
        std::function<double(float, double)> interval;
        double seconds;
        float last;
        float lowest;
    };
    const Case cases[] = {
        {"frames on time keep the ceiling", [](float, double) { return kOnTime; }, 30.0, 1.0f, 1.0f},
        {"one late frame a second is no reason",
         [](float, double t) { return t - static_cast<int>(t) < kOnTime ? kLate : kOnTime; }, 30.0, 1.0f, 1.0f},
        {"every frame late goes down a step each two seconds, to the floor", [](float, double) { return kLate; }, 30.0,
         0.5f, 0.5f},
        {"a three-second slow spell: two steps down, then back up one calm spell at a time",
         [](float, double t) { return t < 3.0 ? kLate : kOnTime; }, 30.0, 1.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderScaleGovernor g(1.0f, 0.5f);
        double now = 100.0;
        const Outcome r = play(g, c.seconds, c.interval, now);
        EXPECT_FLOAT_EQ(r.last, c.last);
        EXPECT_FLOAT_EQ(r.lowest, c.lowest);
    }
}

TEST(RenderScaleGovernor, StepsDownTwoSecondsAfterFramesStartComingLate) {
    RenderScaleGovernor g(1.0f, 0.25f);
    double now = 0.0;
    play(
        g, 1.9, [](float, double) { return kLate; }, now);
    EXPECT_FLOAT_EQ(g.scale(), 1.0f) << "not yet: less than a whole window";
    play(
        g, 0.2, [](float, double) { return kLate; }, now);
    EXPECT_FLOAT_EQ(g.scale(), 0.875f);
    play(
        g, 1.8, [](float, double) { return kLate; }, now);
    EXPECT_FLOAT_EQ(g.scale(), 0.875f) << "each step is judged on its own frames";
}

// A machine that keeps time at 0.75 and not above: the scale settles there, trying higher
// less and less often rather than swinging every few seconds.
TEST(RenderScaleGovernor, SettlesWhereFramesKeepTime) {
    RenderScaleGovernor g(1.0f, 0.25f);
    double now = 0.0;
    const auto machine = [](float scale, double) { return scale > 0.75f ? kLate : kOnTime; };
    play(g, 20.0, machine, now);
    EXPECT_FLOAT_EQ(g.lowest(), 0.75f);
    const int early = g.changes();
    play(g, 120.0, machine, now);
    EXPECT_LE(g.changes() - early, 8) << "tries upward ever less often";
    EXPECT_GE(g.changes() - early, 2) << "but keeps trying";
    EXPECT_FLOAT_EQ(g.lowest(), 0.75f) << "never lower than needed";
}

TEST(RenderScaleGovernor, NeverPassesItsCeilingOrFloor) {
    RenderScaleGovernor g(0.5f, 0.25f);
    double now = 0.0;
    play(
        g, 60.0, [](float, double) { return kLate; }, now);
    EXPECT_FLOAT_EQ(g.scale(), 0.25f);
    play(
        g, 120.0, [](float, double) { return kOnTime; }, now);
    EXPECT_FLOAT_EQ(g.scale(), 0.5f);
}

}  // namespace
