// The shapes built rather than listed: lofted hulls, carved icebergs and repeated parts. They
// keep to the sizes their look data gives, face outwards, colour each part where the data
// says, vary with their seed alone, and name what they cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "frontend/mesh/mesh_data.h"
#include "frontend_fixtures.h"

namespace {

using frontend::buildMesh;
using frontend::MeshData;
using nlohmann::json;

constexpr float kTolerance = 1e-3f;

MeshData build(const std::string& text, unsigned variant = 0) {
    const json look = json::parse(text);
    std::string problem;
    MeshData mesh = buildMesh(&look, problem, variant);
    EXPECT_EQ(problem, "") << text;
    return mesh;
}

// Vertices of every part of one material.
std::vector<glm::vec3> pointsOf(const MeshData& mesh, const std::string& material) {
    std::vector<glm::vec3> points;
    for (const auto& part : mesh.parts)
        if (part.material == material)
            for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i)
                points.push_back(mesh.vertices[mesh.indices[i]].position);
    return points;
}

// Of a closed mesh wound outwards: positive.
float enclosedVolume(const MeshData& mesh) {
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                        c = mesh.vertices[mesh.indices[t + 2]].position;
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

const char* kHull = R"({
    "primitive": "hull", "material": "Black", "below": "Red", "deck": "Planks", "waterline": -1,
    "sections": [[-10, 1.5, -1.5, 2, 2], [-6, 2, -3, 2, 5], [6, 2, -3, 2, 5], [10, 0.05, -2.5, 2.5, 1.2]]
})";

TEST(GeneratedShapes, HullFollowsItsSectionsAndIsRedBelowTheWaterline) {
    const MeshData mesh = build(kHull);
    EXPECT_NEAR(mesh.boundsMin().x, -2, kTolerance);
    EXPECT_NEAR(mesh.boundsMax().x, 2, kTolerance);
    EXPECT_NEAR(mesh.boundsMin().y, -3, kTolerance);
    EXPECT_NEAR(mesh.boundsMax().y, 2.5f, kTolerance);
    EXPECT_NEAR(mesh.boundsMin().z, -10, kTolerance);
    EXPECT_NEAR(mesh.boundsMax().z, 10, kTolerance);

    const auto red = pointsOf(mesh, "Red"), black = pointsOf(mesh, "Black"), planks = pointsOf(mesh, "Planks");
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(black.empty());
    ASSERT_FALSE(planks.empty());
    for (const glm::vec3& p : red) ASSERT_LE(p.y, -1 + kTolerance);
    for (const glm::vec3& p : black) ASSERT_GE(p.y, -1 - kTolerance);
    for (const glm::vec3& p : planks) ASSERT_GE(p.y, 2 - kTolerance);

    // Wound outwards, lit from outside: each face and its first normal point away from the
    // keel line (held back from the ends, so the end caps count as outside too).
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position,
                        c = mesh.vertices[mesh.indices[t + 2]].position;
        const glm::vec3 face = glm::cross(b - a.position, c - a.position);
        if (glm::length(face) < 1e-6f) continue;
        const glm::vec3 middle = (a.position + b + c) / 3.0f;
        const glm::vec3 axis{0.0f, -0.5f, std::clamp(middle.z, -9.0f, 9.0f)};
        ASSERT_GT(glm::dot(face, middle - axis), 0.0f) << "triangle " << t / 3 << " faces inwards";
        ASSERT_GT(glm::dot(a.normal, middle - axis), -0.2f) << "normal of triangle " << t / 3;
    }
    EXPECT_GT(enclosedVolume(mesh), 0.0f);
}

TEST(GeneratedShapes, ABrokenHullIsTornAtItsBrokenEndOnly) {
    for (const char* end : {"stern", "bow"}) {
        SCOPED_TRACE(end);
        json look = json::parse(kHull);
        look["broken"] = end;
        look["tear"] = 1.5;
        look["inside"] = "Rust";
        std::string problem;
        const MeshData mesh = buildMesh(&look, problem);
        EXPECT_EQ(problem, "");
        const bool stern = std::string(end) == "stern";
        // The torn end's plating reaches into the hull by different amounts, never past it.
        std::vector<float> torn;
        for (const auto& v : mesh.vertices) {
            const float fromEnd = stern ? v.position.z + 10 : 10 - v.position.z;
            if (fromEnd > -kTolerance && fromEnd < 1.5f + kTolerance) torn.push_back(fromEnd);
        }
        ASSERT_FALSE(torn.empty());
        EXPECT_GT(*std::max_element(torn.begin(), torn.end()) - *std::min_element(torn.begin(), torn.end()), 0.5f);
        EXPECT_FALSE(pointsOf(mesh, "Rust").empty());
        // The whole end stays as built.
        EXPECT_NEAR(stern ? mesh.boundsMax().z : mesh.boundsMin().z, stern ? 10 : -10, kTolerance);
    }
}

// Up to its cliff height a berg stands sheer on its block's sides, every variant alike, so
// a bow stopped at the block is stopped at the ice; above it the ice keeps its rough lumps.
TEST(GeneratedShapes, IcebergsStandInCliffsOnTheirBlockUpToTheCliffHeight) {
    const std::string ice = R"({"primitive": "iceberg", "size": [18, 30, 16], "offset": [0, 5, 0], "seed": 11,
        "segments": 12, "cliff": 1, "variants": 6})";
    for (unsigned variant = 0; variant < 6; ++variant) {
        SCOPED_TRACE(variant);
        const MeshData mesh = build(ice, variant);
        int cliff = 0, rough = 0;
        for (const auto& v : mesh.vertices) {
            const glm::vec3 p = v.position - glm::vec3(0, 5, 0);
            const bool onSide =
                std::abs(std::abs(p.x) - 9.0f) < kTolerance || std::abs(std::abs(p.z) - 8.0f) < kTolerance;
            const bool pole = std::abs(p.x) < kTolerance && std::abs(p.z) < kTolerance;
            if (p.y <= 1.0f && !pole) {
                ASSERT_TRUE(onSide) << p.x << "," << p.y << "," << p.z << " is off the block's sides";
                ++cliff;
            } else if (!pole && !onSide) {
                ++rough;
            }
        }
        EXPECT_GT(cliff, 0);
        EXPECT_GT(rough, 0) << "nothing above the cliff keeps its lumps";
    }
}

TEST(GeneratedShapes, IcebergsDifferBySeedAndVariantAndRepeatForTheSame) {
    const std::string ice = R"({"primitive": "iceberg", "size": [20, 30, 16], "offset": [0, 5, 0], "seed": 7,
        "waterline": -5, "band": 1, "sides": "Cliff", "below": "Deep", "variants": 4})";
    const MeshData first = build(ice), again = build(ice), other = build(ice, 1);
    ASSERT_EQ(first.vertices.size(), again.vertices.size());
    for (std::size_t i = 0; i < first.vertices.size(); ++i)
        ASSERT_EQ(first.vertices[i].position, again.vertices[i].position);
    bool differs = other.vertices.size() != first.vertices.size();
    for (std::size_t i = 0; !differs && i < first.vertices.size(); ++i)
        differs = first.vertices[i].position != other.vertices[i].position;
    EXPECT_TRUE(differs) << "two variants came out alike";
    const json look = json::parse(ice);
    EXPECT_EQ(frontend::meshVariants(&look), 4);

    for (const MeshData* mesh : {&first, &other}) {
        for (int axis = 0; axis < 3; ++axis) {
            const float half = glm::vec3(20, 30, 16)[axis] * 0.5f, centre = axis == 1 ? 5.0f : 0.0f;
            EXPECT_GE(mesh->boundsMin()[axis], centre - half - kTolerance);
            EXPECT_LE(mesh->boundsMax()[axis], centre + half + kTolerance);
        }
        EXPECT_GT(enclosedVolume(*mesh), 0.0f);
        // Faceted: no corner is shared between faces, each face keeps its own normal.
        EXPECT_EQ(mesh->vertices.size(), mesh->indices.size());
        // Submerged blue up to the band, white faces that look up, the rest blue cliffs.
        std::map<std::string, std::size_t> triangles;
        for (const auto& part : mesh->parts) {
            triangles[part.material] += part.indexCount / 3;
            for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; i += 3) {
                const auto& a = mesh->vertices[mesh->indices[i]];
                const float middle = (a.position.y + mesh->vertices[mesh->indices[i + 1]].position.y +
                                      mesh->vertices[mesh->indices[i + 2]].position.y) /
                                     3.0f;
                // The waterline and band are in the berg's own space, before its offset.
                if (part.material == "Deep") {
                    ASSERT_LT(middle, 1.0f);
                } else {
                    ASSERT_GE(middle, 1.0f - kTolerance);
                }
                if (part.material.empty()) {
                    ASSERT_GT(a.normal.y, 0.45f);
                }
            }
        }
        EXPECT_GT(triangles["Deep"], 0u);
        EXPECT_GT(triangles["Cliff"], 0u);
        EXPECT_GT(triangles[""], 0u);
    }
}

TEST(GeneratedShapes, RepeatedAndMirroredPartsLineUp) {
    // Three portholes a step apart down the starboard side, and their mirror images to port.
    const MeshData mesh = build(R"({"primitive": "box", "size": [0.2, 0.4, 0.4], "offset": [3, 1, 0],
        "repeat": 3, "step": [0, 0, 2], "mirror": "x"})");
    EXPECT_EQ(mesh.indices.size(), 6u * 36u);
    EXPECT_NEAR(mesh.boundsMin().x, -3.1f, kTolerance);
    EXPECT_NEAR(mesh.boundsMax().x, 3.1f, kTolerance);
    EXPECT_NEAR(mesh.boundsMin().z, -0.2f, kTolerance);
    EXPECT_NEAR(mesh.boundsMax().z, 4.2f, kTolerance);
    for (const auto& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, kTolerance);
    // The mirrored copies still face outwards from their own box.
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const glm::vec3 b = mesh.vertices[mesh.indices[t + 1]].position,
                        c = mesh.vertices[mesh.indices[t + 2]].position;
        const glm::vec3 middle = (a.position + b + c) / 3.0f;
        const glm::vec3 boxCentre{middle.x > 0 ? 3.0f : -3.0f, 1.0f, std::round(middle.z / 2.0f) * 2.0f};
        ASSERT_GT(glm::dot(a.normal, middle - boxCentre), 0.0f) << "triangle " << t / 3;
    }
}

TEST(GeneratedShapes, UnreadableShapeDataIsNamed) {
    struct Case {
        const char* look;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"primitive": "hull", "sections": [[0, 1, -1, 1, 2]]})", "at least two"},
        {R"({"primitive": "hull", "sections": [[0, 1, -1, 1, 2], [0, 1, -1, 1, 2]]})", "sections[1] must lie ahead"},
        {R"({"primitive": "hull", "sections": [[0, 1, -1, 1, 2], [2, 1, 1, -1, 2]]})", "deck above keel"},
        {R"({"primitive": "hull", "sections": [[0, 1, -1, 1], [2, 1, -1, 1, 2]]})", "sections[0] must be 5 numbers"},
        {R"({"primitive": "hull", "sections": [[0, 1, -1, 1, 2], [2, 1, -1, 1, 2]], "broken": "middle"})",
         "\"broken\""},
        {R"({"primitive": "iceberg", "seed": -4})", "\"seed\" must be a whole number"},
        {R"({"primitive": "iceberg", "sides": 3})", "\"sides\" must be a material name"},
        {R"({"primitive": "box", "repeat": 0})", "\"repeat\" must be a whole number"},
        {R"({"primitive": "box", "mirror": "y"})", "\"mirror\" must be \"x\""},
        // A billion spheres asked for: cut short, not built.
        {R"({"repeat": 200, "parts": [{"repeat": 200, "parts": [{"repeat": 200, "parts": [{"repeat": 200,
            "primitive": "sphere", "segments": 128}]}]}]})",
         "triangles; the rest is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        const json look = json::parse(c.look);
        std::string problem;
        const MeshData mesh = buildMesh(&look, problem);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_FALSE(mesh.indices.empty()) << "something must still be drawn";
    }
}

// The shipped look data, every mesh and every variant of it, with the materials its parts
// name: a slip in assets.json shows here rather than as a magenta shape mid-sinking.
TEST(GeneratedShapes, EveryShippedMeshBuildsCleanly) {
    const json assets = frontend_testing::shippedAssets();
    ASSERT_TRUE(assets.contains("meshes"));
    for (const auto& [name, look] : assets["meshes"].items()) {
        for (int variant = 0; variant < frontend::meshVariants(&look); ++variant) {
            SCOPED_TRACE(name + " variant " + std::to_string(variant));
            std::string problem;
            const MeshData mesh = buildMesh(&look, problem, unsigned(variant));
            EXPECT_EQ(problem, "");
            EXPECT_FALSE(mesh.indices.empty());
            for (const auto& part : mesh.parts) {
                EXPECT_FALSE(part.fallback);
                if (!part.material.empty()) {
                    EXPECT_TRUE(assets["materials"].contains(part.material)) << "no material " << part.material;
                }
            }
        }
    }
}

}  // namespace
