// Where the liner runs into the ice, its bow is seen against the ice, not in it and not
// standing off it: the hull's drawn corners stay outside the struck berg's drawn facets and
// the nearest of them comes to the ice. Played headless, straight into the ice of both ice
// levels and into the first one at an angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/renderer.h"
#include "engine/world/scene.h"
#include "frontend/mesh/mesh_data.h"
#include "menus/vocabulary.h"
#include "support/shipped_game.h"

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

// Where the drawn hull stands against the struck berg's drawn ice at one moment.
struct Contact {
    float gap = std::numeric_limits<float>::max();  // nearest hull corner to the ice
    int inside = 0;                                 // hull corners inside the ice, deeper than noise
    float deepest = 0.0f;
};

// Corners this close inside the ice lie on its surface, not visibly in it.
constexpr float kOnTheSurface = 0.02f;

Contact contactWith(const Triangles& corners, const Triangles& ice) {
    Contact c;
    for (const glm::vec3& p : corners) {
        const float d = distanceTo(p, ice);
        c.gap = std::min(c.gap, d);
        if (d > kOnTheSurface && inside(p, ice)) ++c.inside, c.deepest = std::max(c.deepest, d);
    }
    return c;
}

Triangles uniqueCorners(Triangles corners) {
    std::sort(corners.begin(), corners.end(),
              [](auto& a, auto& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    return corners;
}

struct Strike {
    const char* name;
    const char* scene;
    const char* input;
};

class StrikeContact : public ::testing::TestWithParam<Strike> {};

// Head-on the bow stops where it meets the ice; at an angle (the player turned at the last
// moment) it closes on the ice after the strike and rides along it. In neither case is it
// ever seen inside the ice, and within two seconds it has met it.
TEST_P(StrikeContact, TheBowMeetsTheIceAndStaysOutOfIt) {
    const Strike& strike = GetParam();
    testing_support::ShippedGame game(strike.scene);
    engine::Application& app = game.app();
    engine::LevelLibrary& library = game.library();
    RunOptions options;
    options.input = engine::parseInputScript(strike.input, "strike");
    HeadlessRunner runner(app, options);
    engine::GameObject* skip = app.scene()->findByPath("Valdora/Hud/SKIP");
    ASSERT_NE(skip, nullptr);
    while (!skip->activeInHierarchy() && runner.clock() < 130.0) runner.playFrame();
    ASSERT_TRUE(skip->activeInHierarchy()) << "the liner never struck the ice";
    const double struck = runner.clock();

    engine::GameObject* hull = app.scene()->findByPath("Valdora/MoveAll/hull/hull2");
    ASSERT_NE(hull, nullptr);
    // The struck berg is the one nearest the hull at the strike.
    const Triangles atStrike = uniqueCorners(drawnTriangles(library, *hull));
    float nearest = std::numeric_limits<float>::max();
    const engine::GameObject* struckBerg = nullptr;
    Triangles ice;
    for (engine::GameObject* berg : app.scene()->findAllByTag(tags::IceBurg)) {
        if (glm::distance(berg->position(), hull->position()) > 60.0f) continue;
        Triangles facets = drawnTriangles(library, *berg);
        float gap = std::numeric_limits<float>::max();
        for (const glm::vec3& p : atStrike) gap = std::min(gap, distanceTo(p, facets));
        if (gap < nearest) nearest = gap, struckBerg = berg, ice = std::move(facets);
    }
    ASSERT_NE(struckBerg, nullptr);

    // Followed for three seconds, well before the liner is frozen where it lies.
    float closest = std::numeric_limits<float>::max();
    for (double after = 0.25; after <= 3.0; after += 0.25) {
        while (runner.clock() < struck + after) runner.playFrame();
        const Contact now = contactWith(uniqueCorners(drawnTriangles(library, *hull)), ice);
        EXPECT_EQ(now.inside, 0) << now.inside << " of the hull's corners lie inside " << struckBerg->path() << " "
                                 << after << " s after the strike, up to " << now.deepest << " deep";
        if (after <= 2.0) closest = std::min(closest, now.gap);
    }
    EXPECT_LT(closest, 0.1f) << "the bow stood off " << struckBerg->path() << " for two seconds after the strike, "
                             << closest << " from it at the closest";
}

// Full ahead into the ice of both levels, and in the first one a second's turn either way
// some three seconds before the strike (about 8 degrees off the berg's face).
INSTANTIATE_TEST_SUITE_P(
    ShippedIce, StrikeContact,
    ::testing::Values(Strike{"HeadOn", scenes::Iceberg, "0.5 hold tag:FORWARD 55\n"},
                      Strike{"HeadOn2", scenes::Iceberg2, "0.5 hold tag:FORWARD 120\n"},
                      Strike{"TurnedLeft", scenes::Iceberg,
                             "0.5 hold tag:FORWARD 44\n44.5 hold tag:LEFT 1\n45.5 hold tag:FORWARD 10\n"},
                      Strike{"TurnedRight", scenes::Iceberg,
                             "0.5 hold tag:FORWARD 44\n44.5 hold tag:RIGHT 1\n45.5 hold tag:FORWARD 10\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace valdora
