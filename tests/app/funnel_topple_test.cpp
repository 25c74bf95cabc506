// The funnels the timeline lets go topple as the sinking means them to: each stays on the
// boat deck while it leans, tips over its base and goes over the side, never down through the
// hull, and comes down on the lifeboats alongside or into the sea, never through a lifeboat
// in sight. demos/crash.input played headless, each funnel's solid box followed in the hull's
// own frame from its release until it has come down, and against the boats all along.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "menus/vocabulary.h"
#include "support/shipped_game.h"

namespace valdora {
namespace {

constexpr float kDeckTop = 8.0f;     // the boat deck the funnels stand on, in the hull's frame
constexpr float kHullHalf = 3.5f;    // the hull's half-width
constexpr float kTolerance = 0.15f;  // what resting contacts may sink into each other
constexpr float kFunnelRadius = 1.1f;
// An on-water boat as drawn, about its origin: its box is wider than the boat. Boats float
// with their origin this high.
constexpr glm::vec3 kBoatHalf{2.0f, 0.4f, 0.8f};
constexpr float kBoatHeight = 0.5f;

struct Track {
    double released = -1.0;
    float lowestOverDeck = 1e9f;  // lowest corner while the box's middle is over the hull
    float mostTilt = 0.0f;        // degrees its up axis leaned from the hull's
    float furthestOut = 0.0f;     // of the box's middle, from the hull's centre line
    double downAt = -1.0;         // when it came down to the boats' gunwales, outboard
    std::string boatCrossed;      // an on-water boat it was seen inside, above the water
};

// Points through the funnel's round body, in its own frame: the box's inscribed cylinder.
std::vector<glm::vec3> funnelSamples(const engine::BoxCollider& box) {
    std::vector<glm::vec3> points;
    for (int i = -2; i <= 2; ++i)
        for (int k = -2; k <= 2; ++k) {
            const glm::vec2 across = glm::vec2(i, k) * (kFunnelRadius / 2.0f);
            if (glm::length(across) > kFunnelRadius) continue;
            for (int j = -6; j <= 6; ++j)
                points.push_back(box.center() + glm::vec3(across.x, j * box.size().y / 12.0f, across.y));
        }
    return points;
}

// The first on-water boat that a point of the funnel above the water lies inside, if any.
std::string boatInside(engine::Scene& scene, const engine::GameObject& funnel, const std::vector<glm::vec3>& points) {
    for (engine::GameObject* boat : scene.findAllByTag(tags::AntHome)) {
        if (!boat->activeInHierarchy()) continue;
        const glm::quat toBoat = glm::inverse(boat->rotation());
        for (const glm::vec3& local : points) {
            const glm::vec3 world = funnel.position() + funnel.rotation() * local;
            if (world.y <= 0.0f) continue;
            const glm::vec3 inBoat = glm::abs(toBoat * (world - boat->position()));
            if (glm::all(glm::lessThan(inBoat, kBoatHalf - kTolerance))) return boat->path();
        }
    }
    return {};
}

TEST(FunnelTopple, EachFunnelLetGoGoesOverTheSideOntoTheBoatsOrIntoTheSea) {
    testing_support::ShippedGame game(scenes::Iceberg);
    engine::Application& app = game.app();
    RunOptions options;
    options.input = engine::loadInputScript(VALDORA_SOURCE_DIR "/demos/crash.input");
    HeadlessRunner runner(app, options);
    engine::Scene& scene = *app.scene();
    engine::GameObject* hull = scene.findByPath("Valdora/MoveAll/hull");
    ASSERT_NE(hull, nullptr);
    const std::array<std::string, 3> names{"SmokeStack1", "SmokeStack2", "SmokeStack3"};
    std::map<std::string, Track> tracks;
    std::vector<glm::vec3> samples;
    // The last funnel goes at 308.56 s into the sinking, some 357 s of the runner's clock.
    while (runner.clock() < 368.0) {
        runner.playFrame();
        for (const std::string& name : names) {
            engine::GameObject* funnel = scene.findByPath("Valdora/MoveAll/hull/" + name);
            if (!funnel) continue;
            const auto* body = funnel->getComponent<engine::RigidBody>();
            const auto* box = funnel->getComponent<engine::BoxCollider>();
            ASSERT_TRUE(body && box) << name;
            if (samples.empty()) samples = funnelSamples(*box);
            Track& track = tracks[name];
            if (body->isKinematic()) continue;
            if (track.released < 0.0) track.released = runner.clock();
            if (track.boatCrossed.empty()) track.boatCrossed = boatInside(scene, *funnel, samples);
            if (track.downAt >= 0.0) continue;
            // The box in the hull's frame: its middle, its corners and its up axis.
            const glm::quat toHull = glm::inverse(hull->rotation());
            const auto inHull = [&](const glm::vec3& local) {
                return toHull * (funnel->position() + funnel->rotation() * local - hull->position());
            };
            const glm::vec3 middle = inHull(box->center());
            float lowest = 1e9f;
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                lowest = std::min(lowest, inHull(box->center() + sign * box->size() * 0.5f).y);
            }
            if (std::abs(middle.x) < kHullHalf) track.lowestOverDeck = std::min(track.lowestOverDeck, lowest);
            const glm::vec3 up = toHull * (funnel->rotation() * glm::vec3(0, 1, 0));
            track.mostTilt = std::max(track.mostTilt, glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f))));
            track.furthestOut = std::max(track.furthestOut, std::abs(middle.x));
            // Down beside the hull, on a boat or in the water.
            float lowestInWorld = 1e9f;
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                lowestInWorld =
                    std::min(lowestInWorld,
                             (funnel->position() + funnel->rotation() * (box->center() + sign * box->size() * 0.5f)).y);
            }
            if (lowestInWorld < kBoatHeight + kBoatHalf.y + kTolerance && std::abs(middle.x) > kHullHalf)
                track.downAt = runner.clock();
        }
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Track& track = tracks[name];
        ASSERT_GE(track.released, 0.0) << "never let go";
        EXPECT_GE(track.lowestOverDeck, kDeckTop - kTolerance) << "went down into the hull";
        EXPECT_GT(track.mostTilt, 60.0f) << "never tipped over its base";
        EXPECT_GT(track.furthestOut, kHullHalf + 1.1f) << "never went over the side";
        ASSERT_GE(track.downAt, 0.0) << "never came down beside the hull";
        EXPECT_LT(track.downAt - track.released, 8.0) << "took too long to fall";
        EXPECT_EQ(track.boatCrossed, "") << "went through a lifeboat in sight";
    }
}

}  // namespace
}  // namespace valdora
