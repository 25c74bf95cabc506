// Where the liner runs into the ice, its bow is seen against the ice, not in it: the hull's
// drawn corners stay outside the struck berg's drawn facets and the nearest of them is at
// the ice. Played headless, straight into the ice of both ice levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/renderer.h"
#include "engine/world/scene.h"
#include "frontend/mesh/mesh_data.h"
#include "menus/vocabulary.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

using Triangles = std::vector<glm::vec3>;

// The facets or corners of what `object` draws, in the world, as the renderer builds them.
Triangles drawnTriangles(engine::LevelLibrary& library, const engine::GameObject& object) {
    const auto* look = object.getComponent<engine::MeshRenderer>();
    if (!look) return {};
    const nlohmann::json* data = library.asset(engine::AssetKind::Mesh, look->mesh().name);
    std::string problem;
    const unsigned variants = unsigned(std::max(1, frontend::meshVariants(data)));
    const frontend::MeshData mesh = frontend::buildMesh(data, problem, object.id().index % variants);
    glm::vec3 scale = object.localScale();
    for (const engine::GameObject* p = object.parent(); p; p = p->parent()) scale *= p->localScale();
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), object.position()) * glm::mat4_cast(object.rotation()) *
                             glm::scale(glm::mat4(1.0f), scale);
    Triangles out;
    for (uint32_t i : mesh.indices) out.push_back(glm::vec3(placed * glm::vec4(mesh.vertices[i].position, 1.0f)));
    return out;
}

glm::vec3 closestOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

float distanceTo(const glm::vec3& p, const Triangles& t) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        best = std::min(best, glm::distance(p, closestOnTriangle(p, t[i], t[i + 1], t[i + 2])));
    return best;
}

// Inside a closed surface: an odd number of its facets crossed on a ray out of it.
bool inside(const glm::vec3& p, const Triangles& t) {
    const glm::vec3 d = glm::normalize(glm::vec3(0.31f, 0.17f, 0.93f));
    int crossed = 0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec3 e1 = t[i + 1] - t[i], e2 = t[i + 2] - t[i], h = glm::cross(d, e2), s = p - t[i];
        const float det = glm::dot(e1, h);
        if (std::abs(det) < 1e-9f) continue;
        const float u = glm::dot(s, h) / det;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) / det;
        if (u >= 0 && v >= 0 && u + v <= 1 && glm::dot(e2, q) / det > 0) ++crossed;
    }
    return crossed % 2 == 1;
}

struct Strike {
    const char* scene;
    const char* input;
};

class StrikeContact : public ::testing::TestWithParam<Strike> {};

TEST_P(StrikeContact, TheBowStopsAgainstTheIce) {
    const Strike& strike = GetParam();
    engine::LevelLibrary library(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
    declareLevelRules(library);
    std::ostringstream log;
    engine::AppConfig config;
    config.log = &log;
    engine::Application app(config, testing_support::gameRegistry(), &library);
    prepareGame(app, "");
    app.loadSceneNow(strike.scene);
    RunOptions options;
    options.input = engine::parseInputScript(strike.input, "strike");
    HeadlessRunner runner(app, options);
    engine::GameObject* skip = app.scene()->findByPath("Valdora/Hud/SKIP");
    ASSERT_NE(skip, nullptr);
    while (!skip->activeInHierarchy() && runner.clock() < 130.0) runner.playFrame();
    ASSERT_TRUE(skip->activeInHierarchy()) << "the liner never struck the ice";
    // Settled against the ice, before the liner is frozen where it lies.
    const double struck = runner.clock();
    while (runner.clock() < struck + 3.0) runner.playFrame();

    engine::GameObject* hull = app.scene()->findByPath("Valdora/MoveAll/hull/hull2");
    ASSERT_NE(hull, nullptr);
    Triangles corners = drawnTriangles(library, *hull);
    std::sort(corners.begin(), corners.end(),
              [](auto& a, auto& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    // The struck berg is the one nearest the hull.
    float nearest = std::numeric_limits<float>::max();
    const engine::GameObject* struckBerg = nullptr;
    Triangles ice;
    for (engine::GameObject* berg : app.scene()->findAllByTag(tags::IceBurg)) {
        if (glm::distance(berg->position(), hull->position()) > 60.0f) continue;
        Triangles facets = drawnTriangles(library, *berg);
        float gap = std::numeric_limits<float>::max();
        for (const glm::vec3& p : corners) gap = std::min(gap, distanceTo(p, facets));
        if (gap < nearest) nearest = gap, struckBerg = berg, ice = std::move(facets);
    }
    ASSERT_NE(struckBerg, nullptr);
    int within = 0;
    float deepest = 0.0f;
    for (const glm::vec3& p : corners)
        if (inside(p, ice)) ++within, deepest = std::max(deepest, distanceTo(p, ice));
    EXPECT_EQ(within, 0) << within << " of the hull's corners lie inside " << struckBerg->path() << ", up to "
                         << deepest << " deep";
    EXPECT_LT(nearest, 0.35f) << "the hull stopped short of " << struckBerg->path();
}

INSTANTIATE_TEST_SUITE_P(ShippedIce, StrikeContact,
                         ::testing::Values(Strike{scenes::Iceberg, "0.5 hold tag:FORWARD 55\n"},
                                           Strike{scenes::Iceberg2, "0.5 hold tag:FORWARD 120\n"}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace valdora
