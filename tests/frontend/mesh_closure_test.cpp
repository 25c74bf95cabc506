// Which meshes are closed and wound outwards, so that their far sides may be left undrawn:
// every shape the look data can ask for, and every mesh the shipped levels use, at each of
// its variants and in its coarse build.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "frontend/mesh/mesh_closure.h"
#include "frontend/mesh/mesh_data.h"
#include "frontend_fixtures.h"

namespace {

using frontend::buildMesh;
using frontend::findClosedSurfaces;
using frontend::MeshClosure;
using frontend::MeshData;
using nlohmann::json;

MeshData build(const json& look, unsigned variant = 0, int roundCap = 0) {
    std::string problem;
    MeshData mesh = buildMesh(&look, problem, variant, roundCap);
    EXPECT_EQ(problem, "") << look.dump();
    return mesh;
}

TEST(MeshClosure, EveryGeneratedSolidIsClosedAndFacesOut) {
    const char* looks[] = {
        R"({"primitive": "box", "size": [2, 4, 6]})",
        R"({"primitive": "box", "size": [0.01, 30, 0.01]})",
        R"({"primitive": "sphere", "radius": 3})",
        R"({"primitive": "sphere", "size": [2, 4, 8], "segments": 5})",
        R"({"primitive": "cylinder", "radius": 1.5, "height": 10, "segments": 3})",
        R"({"primitive": "cylinder", "size": [2, 3, 4], "axis": "x"})",
        R"({"primitive": "cylinder", "radius": 1, "height": 2, "topRadius": 0.2, "axis": "z"})",
        R"({"primitive": "cone", "radius": 2, "height": 4})",
        R"({"primitive": "hull", "waterline": -1, "below": "Red", "deck": "Planks",
            "sections": [[-10, 1.5, -1.5, 2, 2], [-6, 2, -3, 2, 5], [6, 2, -3, 2, 5], [10, 0.05, -2.5, 2.5, 1.2]]})",
        R"({"primitive": "hull", "broken": "stern", "tear": 2, "inside": "Rust", "seed": 4,
            "sections": [[-10, 1.5, -1.5, 2, 2], [10, 0.5, -2.5, 2.5, 1.2]]})",
        R"({"primitive": "hull", "broken": "bow", "tear": 1.5, "steps": 3,
            "sections": [[-4, 1, -1, 1, 2], [0, 2, -2, 1, 3], [4, 1, -1, 1, 2]]})",
        R"({"primitive": "iceberg", "size": [40, 20, 30], "seed": 3, "roughness": 0.6, "waterline": -2, "band": 1,
            "sides": "Blue", "below": "Deep"})",
        R"({"primitive": "iceberg", "size": [10, 30, 10], "segments": 3})",
        // Mirrored and repeated copies, nested, turned and moved.
        R"({"parts": [{"primitive": "box", "size": [1, 2, 3], "offset": [4, 0, 0], "rotation": [10, 20, 30],
                       "mirror": "x"},
                      {"parts": [{"primitive": "cylinder", "offset": [2, 0, 0], "axis": "x", "mirror": "x"}],
                       "offset": [5, 0, 0], "mirror": "x", "repeat": 3, "step": [0, 0, 5]},
                      {"primitive": "hull", "mirror": "x", "offset": [8, 0, 0],
                       "sections": [[-2, 1, -1, 1, 2], [2, 1, -1, 1, 2]]}]})",
    };
    for (const char* text : looks) {
        const json look = json::parse(text);
        for (unsigned variant : {0u, 1u, 5u})
            for (int cap : {0, 4}) {
                const MeshClosure closure = findClosedSurfaces(build(look, variant, cap));
                EXPECT_TRUE(closure.whollyClosed()) << text << " variant " << variant << " cap " << cap;
                EXPECT_EQ(closure.inwardSurfaces, 0) << text;
            }
    }
}

TEST(MeshClosure, OpenAndInsideOutSurfacesAreToldApart) {
    struct Case {
        const char* look;
        int open, closed, inward;
        std::size_t closedTriangles;
    };
    const Case cases[] = {
        {R"({"primitive": "plane", "size": [4, 4]})", 1, 0, 0, 0},
        // Two planes back to back: a sheet with a face each way, either of which may be culled.
        {R"({"parts": [{"primitive": "plane"}, {"primitive": "plane", "rotation": [180, 0, 0]}]})", 0, 1, 0, 4},
        // Two planes face to face share every edge the same way round: open.
        {R"({"parts": [{"primitive": "plane"}, {"primitive": "plane", "rotation": [0, 90, 0]}]})", 1, 0, 0, 0},
        // A sail on a mast: the mast is culled, the sail is not.
        {R"({"parts": [{"primitive": "box", "size": [0.2, 5, 0.2]},
                       {"primitive": "plane", "size": [2, 3], "offset": [1, 2, 0], "rotation": [0, 0, 90]}]})",
         1, 1, 0, 12},
        // A box and its inside-out twin, laid apart.
        {R"({"parts": [{"primitive": "box"}, {"primitive": "box", "offset": [3, 0, 0], "size": [-1, 1, 1]}]})", 0, 1, 1,
         12},
        // A box touching another along one edge: that edge meets four faces.
        {R"({"parts": [{"primitive": "box"}, {"primitive": "box", "offset": [1, 1, 0]}]})", 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const MeshData mesh = build(json::parse(c.look));
        const MeshClosure closure = findClosedSurfaces(mesh);
        EXPECT_EQ(closure.openSurfaces, c.open) << c.look;
        EXPECT_EQ(closure.closedSurfaces, c.closed) << c.look;
        EXPECT_EQ(closure.inwardSurfaces, c.inward) << c.look;
        EXPECT_EQ(static_cast<std::size_t>(std::count(closure.closed.begin(), closure.closed.end(), true)),
                  c.closedTriangles)
            << c.look;
    }
    EXPECT_FALSE(findClosedSurfaces(MeshData{}).whollyClosed());
}

// Whether every triangle of a surface lies in one plane: a window, a sheet of sea.
bool flat(const MeshData& mesh, const MeshClosure& closure, int surface) {
    std::optional<glm::vec3> normal;
    for (std::size_t t = 0; t < closure.surfaceOf.size(); ++t) {
        if (closure.surfaceOf[t] != surface) continue;
        const glm::vec3 a = mesh.vertices[mesh.indices[3 * t]].position,
                        b = mesh.vertices[mesh.indices[3 * t + 1]].position,
                        c = mesh.vertices[mesh.indices[3 * t + 2]].position;
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (!normal) normal = n;
        if (glm::dot(*normal, n) < 0.999f || std::abs(glm::dot(*normal, a - b)) > 1e-3f) return false;
    }
    return true;
}

// Solids are closed and face out; what is open is a flat sheet (windows, the sea), drawn from
// both sides. A slip in the look data that opens a hole or turns a part inside out shows here.
TEST(MeshClosure, ShippedMeshesAreClosedSolidsOrFlatSheets) {
    const json assets = frontend_testing::shippedAssets();
    ASSERT_TRUE(assets.contains("meshes"));
    for (const auto& [name, look] : assets["meshes"].items()) {
        const int variants = frontend::meshVariants(&look);
        for (int variant = 0; variant < variants; ++variant)
            for (int cap : {0, 8}) {
                const MeshData mesh = build(look, unsigned(variant), cap);
                const MeshClosure closure = findClosedSurfaces(mesh);
                const std::string which = name + " variant " + std::to_string(variant) + " cap " + std::to_string(cap);
                EXPECT_EQ(closure.inwardSurfaces, 0) << which << " has a part wound inside out";
                for (std::size_t t = 0; t < closure.closed.size(); ++t)
                    if (!closure.closed[t] && !flat(mesh, closure, closure.surfaceOf[t])) {
                        ADD_FAILURE() << which << ": triangle " << t << " lies on an open surface that is not flat";
                        break;
                    }
            }
    }
}

}  // namespace
