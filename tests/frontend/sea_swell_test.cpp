// The swell the sea draws and what floats rides: bounded by its crest, smooth, its slope the
// slope of its heights, flat far out; a boat rides it and leans with it.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/render/scenery_motion.h"
#include "frontend/render/sea_swell.h"

namespace {

using frontend::SceneryMotion;
using frontend::SeaSwell;

// The slope is checked against a central difference: the heights one kStep either side of the
// point, subtracted and divided by 0.02, the distance between them. In slope, x is the rise along
// world x and y the rise along world z.
TEST(SeaSwell, HeightsStayUnderTheCrestAndTheSlopeIsTheirGradient) {
    for (float height : {1.0f, 3.5f}) {
        SCOPED_TRACE(height);
        const float crest = SeaSwell::highestCrest(height);
        float highest = 0.0f;
        constexpr float kStep = 0.01f;
        for (float x = -60.0f; x < 60.0f; x += 7.3f)
            for (float z = -60.0f; z < 60.0f; z += 5.9f)
                for (float t : {0.0f, 13.7f, 3599.0f}) {
                    const glm::vec2 p{x, z};
                    const SeaSwell::Point here = SeaSwell::at(p, t, 0.0f, height);
                    highest = std::max(highest, std::abs(here.offset.y));
                    // The crest bounds troughs as well as peaks, hence the absolute value; the
                    // small slack allows for float rounding.
                    EXPECT_LE(std::abs(here.offset.y), crest + 1e-4f);
                    // Shading and a boat's lean use the slope: it must be the heights' own.
                    const float dx = (SeaSwell::at(p + glm::vec2(kStep, 0.0f), t, 0.0f, height).offset.y -
                                      SeaSwell::at(p - glm::vec2(kStep, 0.0f), t, 0.0f, height).offset.y) /
                                     (2.0f * kStep);
                    const float dz = (SeaSwell::at(p + glm::vec2(0.0f, kStep), t, 0.0f, height).offset.y -
                                      SeaSwell::at(p - glm::vec2(0.0f, kStep), t, 0.0f, height).offset.y) /
                                     (2.0f * kStep);
                    // The tolerance grows with the swell, as the slopes do: 0.02 at height 1 and
                    // 0.07 at 3.5.
                    EXPECT_NEAR(dx, here.slope.x, 0.02f * height) << x << ", " << z << " at " << t;
                    EXPECT_NEAR(dz, here.slope.y, 0.02f * height) << x << ", " << z << " at " << t;
                }
        // Without this a flat sea would pass every check above, its heights and slopes all being
        // zero.
        EXPECT_GT(highest, 0.5f * crest) << "the swells do run";
    }
}

TEST(SeaSwell, FlattensSmoothlyFarOut) {
    const glm::vec2 p{3.0f, 4.0f};
    float last = std::abs(SeaSwell::at(p, 1.0f, 0.0f, 1.0f).offset.y);
    // The fade below proves something only if the water at this point and time starts off the
    // level.
    EXPECT_GT(last, 0.0f);
    // The third argument, the distance out, must change nothing at 119, so the comparison is
    // exact.
    EXPECT_EQ(SeaSwell::at(p, 1.0f, 119.0f, 1.0f).offset.y, SeaSwell::at(p, 1.0f, 0.0f, 1.0f).offset.y);
    // Each unit further out may only lower the height, and by less than 0.01; by 800 it must be
    // exactly zero.
    for (float reach = 120.0f; reach <= 800.0f; reach += 1.0f) {
        const float h = std::abs(SeaSwell::at(p, 1.0f, reach, 1.0f).offset.y);
        EXPECT_LE(h, last + 1e-6f) << reach;
        EXPECT_LT(last - h, 0.01f) << "no step at " << reach;
        last = h;
    }
    EXPECT_EQ(last, 0.0f);
}

TEST(SeaSwell, WhatFloatsRidesTheWaterAndLeansWithIt) {
    SeaSwell::Point water;
    water.offset = {0.3f, 1.1f, -0.2f};
    water.slope = {0.2f, -0.1f};
    // A surface of height h has the normal (-dh/dx, 1, -dh/dz), so the slope (0.2, -0.1) gives
    // (-0.2, 1, 0.1) before normalizing.
    const glm::vec3 normal = glm::normalize(glm::vec3(-0.2f, 1.0f, 0.1f));
    for (SceneryMotion::Kind kind : {SceneryMotion::Kind::Afloat, SceneryMotion::Kind::Swimming}) {
        const SceneryMotion::Pose base = SceneryMotion::at(kind, 7, 2.0);
        const SceneryMotion::Pose p = SceneryMotion::riding(kind, base, water);
        // The water's sideways shift is carried over along with its height, while its tilt goes
        // into lean and leaves turn as it was.
        EXPECT_EQ(p.offset, base.offset + water.offset);
        EXPECT_EQ(p.turn, base.turn);
        const glm::vec3 up = p.lean * glm::vec3(0.0f, 1.0f, 0.0f);
        EXPECT_NEAR(glm::distance(up, normal), 0.0f, 1e-5f);
    }
    // The same sloping water is passed in here, so an unchanged offset and an identity lean show
    // that these kinds ignore it.
    for (SceneryMotion::Kind kind : {SceneryMotion::Kind::Still, SceneryMotion::Kind::Walking}) {
        const SceneryMotion::Pose base = SceneryMotion::at(kind, 7, 2.0);
        const SceneryMotion::Pose p = SceneryMotion::riding(kind, base, water);
        EXPECT_EQ(p.offset, base.offset);
        EXPECT_EQ(p.lean, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

}  // namespace
