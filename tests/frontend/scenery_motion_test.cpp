// Boats afloat and people move of their own accord, each out of step with the others, and
// what should stand still does.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/render/scenery_motion.h"

namespace {

using frontend::SceneryMotion;
using Kind = SceneryMotion::Kind;

// The kind depends on the three inputs together, so some rows differ in just one of them: the same
// lifeboat is Afloat at 0.3 over the sea and Still at 9.0, and the same person walks or panics by
// material alone.
TEST(SceneryMotion, KindsFollowTheLookAndTheWater) {
    struct Case {
        const char* mesh;
        const char* material;
        float overSea;
        Kind kind;
    };
    const Case cases[] = {
        {"Lifeboat", "LifeboatWhite", 0.3f, Kind::Afloat},      {"Lifeboat", "LifeboatWhite", 9.0f, Kind::Still},
        {"Person", "Passenger", 12.0f, Kind::Walking},          {"Person", "PassengerPanic", 12.0f, Kind::Panicking},
        {"PersonSwimming", "LifeJacket", 0.0f, Kind::Swimming}, {"Hull", "HullBlack", 2.0f, Kind::Still},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneryMotion::kindOf(c.mesh, c.material, c.overSea), c.kind) << c.mesh;
}

TEST(SceneryMotion, EachMovesOutOfStepAndTheStillStayStill) {
    for (Kind kind : {Kind::Afloat, Kind::Walking, Kind::Panicking, Kind::Swimming}) {
        SCOPED_TRACE(int(kind));
        // Both are the largest values seen over ten seconds, because two poses out of step can
        // still coincide at a single moment.
        float travel = 0.0f, apart = 0.0f;
        for (double t = 0.0; t < 10.0; t += 0.1) {
            const auto a = SceneryMotion::at(kind, 3, t), b = SceneryMotion::at(kind, 4, t);
            travel = std::max(travel, std::abs(a.offset.y - SceneryMotion::at(kind, 3, 0.0).offset.y));
            // The gap in height and the gap in turn (radians) are added, so a kind passes if its
            // neighbours differ in either.
            apart = std::max(
                apart, std::abs(a.offset.y - b.offset.y) +
                           glm::length(glm::vec3(glm::eulerAngles(a.turn)) - glm::vec3(glm::eulerAngles(b.turn))));
            EXPECT_LT(std::abs(a.offset.y), 0.3f) << "a small motion, not a jump";
        }
        EXPECT_GT(travel, 0.03f) << "it moves";
        EXPECT_GT(apart, 0.03f) << "two of them move apart from one another";
    }
    // Still would fail the travel check above, so it is tested apart and exactly; glm::quat takes
    // w first, which makes this the identity turn.
    const auto still = SceneryMotion::at(Kind::Still, 3, 4.2);
    EXPECT_EQ(still.offset, glm::vec3(0.0f));
    EXPECT_EQ(still.turn, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace
