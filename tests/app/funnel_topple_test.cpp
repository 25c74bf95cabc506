// The funnels the timeline lets go topple as the sinking means them to: each stays on the
// boat deck while it leans, tips over its base and goes over the side into the sea, never
// down through the hull. demos/crash.input played headless, each funnel's solid box
// followed in the hull's own frame from its release until it has reached the water.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "menus/vocabulary.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

constexpr float kDeckTop = 8.0f;     // the boat deck the funnels stand on, in the hull's frame
constexpr float kHullHalf = 3.5f;    // the hull's half-width
constexpr float kTolerance = 0.15f;  // what resting contacts may sink into each other

struct Track {
    double released = -1.0;
    float lowestOverDeck = 1e9f;  // lowest corner while the box's middle is over the hull
    float mostTilt = 0.0f;        // degrees its up axis leaned from the hull's
    float furthestOut = 0.0f;     // of the box's middle, from the hull's centre line
    double seaAt = -1.0;          // when its middle came down to the water, outboard
};

TEST(FunnelTopple, EachFunnelLetGoGoesOverTheSideIntoTheSea) {
    engine::LevelLibrary library(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
    declareLevelRules(library);
    std::ostringstream log;
    engine::AppConfig config;
    config.log = &log;
    engine::Application app(config, testing_support::gameRegistry(), &library);
    prepareGame(app, "");
    app.loadSceneNow(scenes::Iceberg);
    RunOptions options;
    options.input = engine::loadInputScript(VALDORA_SOURCE_DIR "/demos/crash.input");
    HeadlessRunner runner(app, options);
    engine::Scene& scene = *app.scene();
    engine::GameObject* hull = scene.findByPath("Valdora/MoveAll/hull");
    ASSERT_NE(hull, nullptr);
    const std::array<std::string, 3> names{"SmokeStack1", "SmokeStack2", "SmokeStack3"};
    std::map<std::string, Track> tracks;
    // The last funnel goes at 308.56 s into the sinking, some 357 s of the runner's clock.
    while (runner.clock() < 368.0) {
        runner.playFrame();
        for (const std::string& name : names) {
            engine::GameObject* funnel = scene.findByPath("Valdora/MoveAll/hull/" + name);
            if (!funnel) continue;
            const auto* body = funnel->getComponent<engine::RigidBody>();
            const auto* box = funnel->getComponent<engine::BoxCollider>();
            ASSERT_TRUE(body && box) << name;
            Track& track = tracks[name];
            if (body->isKinematic()) continue;
            if (track.released < 0.0) track.released = runner.clock();
            if (track.seaAt >= 0.0) continue;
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
            // Down to the sea's surface volume, beside the hull.
            float lowestInWorld = 1e9f;
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
                lowestInWorld =
                    std::min(lowestInWorld,
                             (funnel->position() + funnel->rotation() * (box->center() + sign * box->size() * 0.5f)).y);
            }
            if (lowestInWorld < 0.0f && std::abs(middle.x) > kHullHalf) track.seaAt = runner.clock();
        }
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Track& track = tracks[name];
        ASSERT_GE(track.released, 0.0) << "never let go";
        EXPECT_GE(track.lowestOverDeck, kDeckTop - kTolerance) << "went down into the hull";
        EXPECT_GT(track.mostTilt, 60.0f) << "never tipped over its base";
        EXPECT_GT(track.furthestOut, kHullHalf + 1.1f) << "never went over the side";
        ASSERT_GE(track.seaAt, 0.0) << "never reached the sea beside the hull";
        EXPECT_LT(track.seaAt - track.released, 8.0) << "took too long to fall";
    }
}

}  // namespace
}  // namespace valdora
