// Shapes nested in one another keep their order in every build the renderer draws: wherever
// a part of a shipped mesh lies inside another (a funnel's body inside its band, a cap over
// its top) at full detail, it still lies inside at every distance's coarser builds, so no
// inner part pokes through its shell. Nested objects of the shipped templates and scenes are
// checked as the renderer places and builds them, and so are the parts of one mesh.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/mesh/mesh_data.h"
#include "frontend/render/coarse_builds.h"
#include "frontend_fixtures.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, true, true);
}

// One part of a mesh as a solid: its corners and outward face planes, when it is convex.
struct Solid {
    std::vector<glm::vec3> corners;
    std::vector<glm::vec4> planes;  // inside where dot(n, p) + d <= 0
    glm::vec3 low{1e9f}, high{-1e9f};
    bool inside(const glm::vec3& p, float slack) const {
        for (const glm::vec4& q : planes)
            if (glm::dot(glm::vec3(q), p) + q.w > slack) return false;
        return true;
    }
};

std::vector<Solid> solidsOf(const frontend::MeshData& m, const glm::vec3& offset) {
    std::vector<Solid> solids;
    for (const frontend::MeshPart& part : m.parts) {
        Solid s;
        for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
            const glm::vec3 p = m.vertices[m.indices[i]].position + offset;
            s.corners.push_back(p);
            s.low = glm::min(s.low, p);
            s.high = glm::max(s.high, p);
        }
        if (s.corners.empty()) continue;
        glm::vec3 mid(0.0f);
        for (const glm::vec3& p : s.corners) mid += p;
        mid /= float(s.corners.size());
        for (std::size_t i = 0; i + 2 < s.corners.size(); i += 3) {
            const glm::vec3 &a = s.corners[i], &b = s.corners[i + 1], &c = s.corners[i + 2];
            glm::vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-9f) continue;
            n = glm::normalize(n);
            if (glm::dot(n, mid - a) > 0.0f) n = -n;
            s.planes.emplace_back(n, -glm::dot(n, a));
        }
        const float size = glm::length(s.high - s.low);
        const bool convex = std::all_of(s.corners.begin(), s.corners.end(),
                                        [&](const glm::vec3& p) { return s.inside(p, 1e-4f * size); });
        if (convex && !s.planes.empty()) solids.push_back(std::move(s));
    }
    return solids;
}

// The corners of `inner` within the height of `shell` that lie outside it, of how many.
std::pair<int, int> poking(const Solid& inner, const Solid& shell) {
    const float slack = 2e-3f * glm::length(shell.high - shell.low);
    int within = 0, out = 0;
    for (const glm::vec3& p : inner.corners) {
        if (p.y < shell.low.y + slack || p.y > shell.high.y - slack) continue;
        ++within;
        if (!shell.inside(p, slack)) ++out;
    }
    return {within, out};
}

struct Placed {
    std::string what;
    const nlohmann::json* look;
    glm::vec3 offset;  // in the outer object's space
};

// Every object with a mesh and its children with meshes, placed without turn or scale.
void nestedObjects(const nlohmann::json& node, const nlohmann::json& meshes,
                   std::vector<std::pair<Placed, Placed>>& pairs) {
    if (node.is_array()) {
        for (const auto& n : node) nestedObjects(n, meshes, pairs);
        return;
    }
    if (!node.is_object()) return;
    const auto meshOf = [&](const nlohmann::json& o) -> const nlohmann::json* {
        if (!o.is_object() || !o.contains("components") || o.contains("rotation") || o.contains("scale"))
            return nullptr;
        for (const auto& c : o["components"])
            if (c.value("type", "") == "MeshRenderer" && c.contains("mesh") && meshes.contains(c["mesh"]))
                return &meshes[c["mesh"].get<std::string>()];
        return nullptr;
    };
    if (const nlohmann::json* outer = meshOf(node); outer && node.contains("children"))
        for (const auto& child : node["children"])
            if (const nlohmann::json* inner = meshOf(child)) {
                glm::vec3 at(0.0f);
                if (child.contains("position"))
                    at = {child["position"][0].get<float>(), child["position"][1].get<float>(),
                          child["position"][2].get<float>()};
                pairs.push_back(
                    {{node.value("name", "?"), outer, glm::vec3(0.0f)}, {child.value("name", "?"), inner, at}});
            }
    for (const auto& [key, value] : node.items())
        if (value.is_structured()) nestedObjects(value, meshes, pairs);
}

// Checks that what nests in the full builds nests in the builds given.
void expectNestingKept(const std::string& what, const nlohmann::json* a, glm::vec3 aAt, std::size_t aBuild,
                       const nlohmann::json* b, glm::vec3 bAt, std::size_t bBuild) {
    std::string problem;
    const auto fullA = solidsOf(frontend::buildMesh(a, problem), aAt);
    const auto fullB = solidsOf(frontend::buildMesh(b, problem), bAt);
    const auto coarseA = solidsOf(frontend::buildMesh(a, problem, 0, frontend::coarseSegments(aBuild)), aAt);
    const auto coarseB = solidsOf(frontend::buildMesh(b, problem, 0, frontend::coarseSegments(bBuild)), bAt);
    if (fullA.size() != coarseA.size() || fullB.size() != coarseB.size()) return;
    for (int order = 0; order < 2; ++order)
        for (std::size_t i = 0; i < fullA.size(); ++i)
            for (std::size_t j = 0; j < fullB.size(); ++j) {
                if (&fullA == &fullB && i == j) continue;
                const Solid& innerFull = order == 0 ? fullA[i] : fullB[j];
                const Solid& shellFull = order == 0 ? fullB[j] : fullA[i];
                const auto [within, out] = poking(innerFull, shellFull);
                if (within == 0 || out > 0) continue;  // not nested at full detail
                const auto [coarseWithin, coarseOut] =
                    poking(order == 0 ? coarseA[i] : coarseB[j], order == 0 ? coarseB[j] : coarseA[i]);
                EXPECT_EQ(coarseOut, 0) << what << ": part " << (order == 0 ? i : j) << " pokes through part "
                                        << (order == 0 ? j : i) << " at builds " << aBuild << " and " << bBuild;
            }
}

TEST(NestedShapes, KeepTheirOrderInEveryCoarseBuild) {
    const nlohmann::json assets = frontend_testing::shippedAssets();
    const nlohmann::json& meshes = assets["meshes"];
    // The parts of each mesh: one build for all of them at once.
    int compounds = 0;
    for (const auto& [name, look] : meshes.items()) {
        if (!look.contains("parts")) continue;
        ++compounds;
        for (std::size_t build = 1; build < frontend::kBuilds; ++build)
            expectNestingKept(name, &look, glm::vec3(0.0f), build, &look, glm::vec3(0.0f), build);
    }
    EXPECT_GT(compounds, 5);

    // Objects nested in their parents, with the builds the renderer would pick for each at
    // every distance from near to far.
    std::vector<std::pair<Placed, Placed>> pairs;
    for (const fs::path& dir :
         {fs::path(VALDORA_SOURCE_DIR "/scenes"), fs::path(VALDORA_SOURCE_DIR "/scenes/templates")})
        for (const auto& file : fs::directory_iterator(dir))
            if (file.path().extension() == ".json" && file.path().filename() != "assets.json")
                nestedObjects(readJson(file.path()), meshes, pairs);
    ASSERT_FALSE(pairs.empty());
    constexpr float kPixelAngle = 1.0f / 360.0f;
    for (const auto& [outer, inner] : pairs) {
        std::string problem;
        const frontend::MeshData outerMesh = frontend::buildMesh(outer.look, problem);
        const frontend::MeshData innerMesh = frontend::buildMesh(inner.look, problem);
        const glm::vec3 outerCentre = 0.5f * (outerMesh.boundsMin() + outerMesh.boundsMax());
        const glm::vec3 innerCentre = inner.offset + 0.5f * (innerMesh.boundsMin() + innerMesh.boundsMax());
        const float outerRadius = 0.5f * glm::length(outerMesh.boundsMax() - outerMesh.boundsMin());
        const float innerRadius = 0.5f * glm::length(innerMesh.boundsMax() - innerMesh.boundsMin());
        const bool together = frontend::switchesWithParent(innerRadius, innerCentre, outerRadius, outerCentre);
        std::set<std::pair<std::size_t, std::size_t>> seen;
        for (float distance = 5.0f; distance < 4000.0f; distance *= 1.05f) {
            const std::size_t innerBuild = frontend::coarseBuildFor(innerRadius, kPixelAngle, distance);
            const std::size_t outerBuild =
                together ? innerBuild : frontend::coarseBuildFor(outerRadius, kPixelAngle, distance);
            if (!seen.insert({outerBuild, innerBuild}).second) continue;
            expectNestingKept(outer.what + " / " + inner.what, outer.look, outer.offset, outerBuild, inner.look,
                              inner.offset, innerBuild);
        }
    }
}

}  // namespace
