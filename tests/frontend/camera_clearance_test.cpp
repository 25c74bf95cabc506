// The cameras keep the ship in view: in every view and at every moment of the shipped inputs
// that look at the ship (demos/views.input, each view in turn; demos/sinking.input, the whole
// sinking), wherever the ice itself (its drawn facets) stands between the main camera and
// the ship's middle, the renderer draws that berg see-through. Played headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/renderer.h"
#include "engine/world/scene.h"
#include "frontend/base/ship_state.h"
#include "frontend/mesh/mesh_data.h"
#include "frontend/render/view_clearance.h"
#include "menus/vocabulary.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

// Multiplies the object's own scale by that of every ancestor, component by component: 2 under a
// parent of 3 gives 6.
glm::vec3 worldScale(const engine::GameObject& o) {
    glm::vec3 s = o.localScale();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

// Whether the segment from `a` to `b` crosses a triangle before reaching `b`.
bool crosses(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p, const glm::vec3& q, const glm::vec3& r) {
    // This is the Möller–Trumbore test. The direction is left unnormalised, so t below is a
    // fraction of the way from a to b and not a length.
    const glm::vec3 d = b - a, e1 = q - p, e2 = r - p;
    const glm::vec3 h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    // Near zero, the segment runs parallel to the triangle or the triangle has no area, and the
    // divisions below would blow up. Taking the absolute value lets both faces count.
    if (std::abs(det) < 1e-9f) return false;
    const glm::vec3 s = a - p;
    const float u = glm::dot(s, h) / det;
    // u and v are the hit's weights along the two edges; it lies inside the triangle only when
    // neither is negative and their sum is at most 1.
    if (u < 0.0f || u > 1.0f) return false;
    const glm::vec3 qv = glm::cross(s, e1);
    const float v = glm::dot(d, qv) / det;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = glm::dot(e2, qv) / det;
    // Both ends are left out, so a facet touching the eye or the target does not count: on a
    // segment 100 long, the last 0.1 is ignored.
    return t > 1e-4f && t < 0.999f;
}

TEST(CameraClearance, NoBergHidesTheShipWithoutBeingSeenThrough) {
    // The applications below get a plain pointer to this library, so it is declared outside the
    // loop and outlives them all.
    auto library =
        std::make_unique<engine::LevelLibrary>(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
    declareLevelRules(*library);
    struct Run {
        const char* input;
        double seconds;
    };
    for (const Run& run : {Run{"views", 30.0}, Run{"sinking", 430.0}}) {
        SCOPED_TRACE(run.input);
        std::ostringstream log;
        engine::AppConfig config;
        config.log = &log;
        // The log and the config are declared before the application, so the stream it writes to
        // is destroyed after it.
        engine::Application app(config, testing_support::gameRegistry(), library.get());
        prepareGame(app, "");
        app.loadSceneNow(scenes::Iceberg);
        RunOptions options;
        options.input = engine::loadInputScript(std::string(VALDORA_SOURCE_DIR "/demos/") + run.input + ".input");
        HeadlessRunner runner(app, options);
        // Each berg's facets as the renderer builds them, in its own space.
        std::map<const engine::GameObject*, frontend::MeshData> facets;
        int looked = 0, hidden = 0, unfaded = 0;
        std::string first;
        double next = 0.0;
        while (runner.clock() < run.seconds) {
            runner.playFrame();
            // Every frame is played, but the view is examined only about every quarter of a
            // second, as testing each facet of each berg is costly.
            if (runner.clock() < next) continue;
            next += 0.25;
            // Scene, camera and ship are looked up afresh for every look, so no pointer is held
            // across the frames played in between.
            engine::Scene& scene = *app.scene();
            const engine::Camera* camera = engine::Camera::main(scene);
            const std::optional<frontend::ShipState> ship = frontend::readShipState(scene);
            if (!camera || !ship) continue;
            ++looked;
            const glm::vec3 eye = camera->object().position(), target = ship->hullCentre;
            for (engine::GameObject* berg : scene.findAllByTag(tags::IceBurg)) {
                if (!berg->activeInHierarchy()) continue;
                const auto* look = berg->getComponent<engine::MeshRenderer>();
                if (!look) continue;
                // Inserts an empty mesh the first time a berg is met and finds the built one after
                // that, so each berg's facets are built once per run.
                auto [it, fresh] = facets.try_emplace(berg);
                if (fresh) {
                    std::string problem;
                    const nlohmann::json* data = library->asset(engine::AssetKind::Mesh, look->mesh().name);
                    // The berg's id picks its variant: index 7 with 3 variants gives 1. max()
                    // keeps the divisor at 1 or more, since a remainder by zero is undefined.
                    it->second = frontend::buildMesh(
                        data, problem, berg->id().index % unsigned(std::max(1, frontend::meshVariants(data))));
                }
                // Read from right to left: scale in the berg's own space, then turn, then move
                // into the world. Another order would shear or misplace the facets.
                const glm::mat4 placed = glm::translate(glm::mat4(1.0f), berg->position()) *
                                         glm::mat4_cast(berg->rotation()) *
                                         glm::scale(glm::mat4(1.0f), worldScale(*berg));
                const frontend::MeshData& m = it->second;
                bool blocks = false;
                // Indices come in threes; i + 2 guards against an empty or incomplete list, and
                // the loop ends at the first facet hit, as one is enough.
                for (std::size_t i = 0; i + 2 < m.indices.size() && !blocks; i += 3) {
                    const auto at = [&](std::size_t k) {
                        return glm::vec3(placed * glm::vec4(m.vertices[m.indices[i + k]].position, 1.0f));
                    };
                    blocks = crosses(eye, target, at(0), at(1), at(2));
                }
                if (!blocks) continue;
                ++hidden;
                // The renderer's rule: the box round the berg's facets, in the berg's space.
                const glm::vec3 low = m.boundsMin(), high = m.boundsMax();
                if (frontend::standsBetween(eye, target, placed, 0.5f * (low + high), 0.5f * (high - low))) continue;
                // Only the first failure is described, as a berg in the way would otherwise be
                // reported again at each look; the rest are just counted.
                if (unfaded++ == 0)
                    first = berg->name() + " at " + std::to_string(runner.clock()) + " s, eye " +
                            std::to_string(eye.x) + "," + std::to_string(eye.y) + "," + std::to_string(eye.z);
            }
        }
        // Keeps the test from passing because nothing was seen. Four looks a second are tried and
        // more than three must find camera and ship: over 90 of some 120 in the 30-second run.
        EXPECT_GT(looked, int(run.seconds * 3.0)) << "the ship was in the scene";
        EXPECT_EQ(unfaded, 0) << unfaded << " looks at the ship hidden by ice that is drawn solid, first " << first;
        std::cout << run.input << ": " << hidden << " of " << looked << " looks pass through ice, all seen through\n";
    }
}

}  // namespace
}  // namespace valdora
