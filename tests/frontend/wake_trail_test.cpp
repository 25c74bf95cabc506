// The wake: as long and as white as the ship's speed makes it, spreading and fading with age,
// and started afresh when the ship jumps (a new scene, another ship).
#include <gtest/gtest.h>

#include "frontend/render/wake_trail.h"

namespace {

using frontend::WakeSection;
using frontend::WakeTrail;

// A ship sailing north along x = 0 at `speed` for `seconds`, updated 60 times a second.
WakeTrail sail(float speed, double seconds, double start = 0.0) {
    WakeTrail trail;
    for (int frame = 0; frame <= int(seconds * 60); ++frame) {
        const double t = start + frame / 60.0;
        trail.update(t, {0.0f, speed * float(t - start)}, speed, 10.0f, 6.0f);
    }
    return trail;
}

float whitest(const std::vector<WakeSection>& sections) {
    float best = 0.0f;
    for (const WakeSection& s : sections) best = std::max(best, s.strength);
    return best;
}

TEST(WakeTrail, GrowsWithSpeedAndLeavesNothingAtRest) {
    struct Case {
        float speed;
        bool drawn;
        float strength;
    };
    const Case cases[] = {{0.0f, false, 0.0f}, {2.5f, true, 0.5f}, {10.0f, true, 1.0f}, {25.0f, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        const WakeTrail trail = sail(c.speed, 4.0);
        const auto sections = trail.sections(4.0);
        EXPECT_EQ(!sections.empty(), c.drawn);
        if (!c.drawn) continue;
        EXPECT_NEAR(whitest(sections), c.strength, 0.01f);
        // From the stern back along the path, as far as the ship went.
        EXPECT_NEAR(sections.front().centre.y, c.speed * 4.0f, 1e-3f);
        EXPECT_NEAR(sections.back().centre.y, 0.0f, 2.0f);
        EXPECT_NEAR(std::abs(sections.front().across.x), 1.0f, 1e-4f);
    }
}

TEST(WakeTrail, SpreadsAndFadesAsItAgesThenIsGone) {
    WakeTrail trail = sail(10.0f, 2.0);
    auto sections = trail.sections(2.0);
    ASSERT_GE(sections.size(), 3u);
    EXPECT_NEAR(sections.front().halfWidth, 3.0f, 1e-3f);  // half the beam at the stern
    for (std::size_t i = 1; i < sections.size(); ++i) {
        EXPECT_GE(sections[i].halfWidth, sections[i - 1].halfWidth);
        EXPECT_LE(sections[i].strength, sections[i - 1].strength + 1e-6f);
    }
    // The ship stops; long after, its wake has gone and so have the points that made it.
    for (int frame = 1; frame <= 60 * 30; ++frame) trail.update(2.0 + frame / 60.0, {0.0f, 20.0f}, 0.0f, 10.0f, 6.0f);
    EXPECT_TRUE(trail.sections(32.0).empty());
    EXPECT_LE(trail.points(), 1u);
}

TEST(WakeTrail, AJumpStartsANewTrail) {
    WakeTrail trail = sail(10.0f, 3.0);
    ASSERT_GT(trail.points(), 5u);
    // Another ship far away (the rescue ship taking over), or a scene starting its clock again.
    trail.update(3.1, {500.0f, -200.0f}, 8.0f, 10.0f, 4.0f);
    EXPECT_EQ(trail.points(), 1u);
    WakeTrail again = sail(10.0f, 3.0);
    again.update(0.5, {0.0f, 30.0f}, 10.0f, 10.0f, 6.0f);
    EXPECT_EQ(again.points(), 1u);
    // Unusable positions are ignored rather than drawn.
    again.update(0.6, {std::nanf(""), 0.0f}, 10.0f, 10.0f, 6.0f);
    EXPECT_EQ(again.points(), 1u);
}

}  // namespace
