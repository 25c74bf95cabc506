// Meshes and materials as the front end reads them from scenes/assets.json: shapes come out
// the size and place the data says, with normals pointing out, and anything unreadable is
// named in the problem text and still shows.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frontend/mesh/material_look.h"
#include "frontend/mesh/mesh_data.h"

namespace {

using frontend::buildMesh;
using frontend::MeshData;
using nlohmann::json;

// An absolute margin, wide enough for the rounding that turning, moving and dividing floats
// brings: near 11, the largest coordinate checked here, neighbouring floats are about 1e-6 apart.
constexpr float kTolerance = 1e-4f;

// Goes axis by axis with EXPECT, so one run reports each bound that is off and on which axis,
// rather than stopping at the first.
void expectBounds(const MeshData& mesh, glm::vec3 min, glm::vec3 max) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mesh.boundsMin()[i], min[i], kTolerance) << "axis " << i;
        EXPECT_NEAR(mesh.boundsMax()[i], max[i], kTolerance) << "axis " << i;
    }
}

// Every triangle is wound and lit from outside: its face normal and its vertex normals point
// away from the shape's centre.
void expectOutward(const MeshData& mesh, glm::vec3 centre) {
    // The loop below reads t + 1 and t + 2, so a stray index at the end would send it past the
    // list. An ASSERT in a helper leaves only the helper; the calling test carries on.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const auto& a = mesh.vertices[mesh.indices[t]];
        const auto& b = mesh.vertices[mesh.indices[t + 1]];
        const auto& c = mesh.vertices[mesh.indices[t + 2]];
        // Points to the side from which a, b, c run counter-clockwise, so swapping two corners
        // flips it. Its length is twice the triangle's area.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle with no area has no direction: its dot product would be 0 and fail the strict
        // check below.
        if (glm::length(face) < 1e-8f) continue;  // the poles of a sphere
        const glm::vec3 middle = (a.position + b.position + c.position) / 3.0f;
        // Holds only for shapes whose faces all look away from one inner point, as the convex
        // primitives do. A hollow or a compound shape could fail here though wound correctly.
        ASSERT_GT(glm::dot(face, middle - centre), 0.0f) << "triangle " << t / 3 << " faces inwards";
        // Asks only for the same side, not the same direction, since a smooth shape's vertex
        // normals lean away from its flat faces.
        ASSERT_GT(glm::dot(a.normal, middle - centre), 0.0f) << "normal of triangle " << t / 3;
        ASSERT_NEAR(glm::length(a.normal), 1.0f, kTolerance);
    }
}

TEST(MeshLook, PrimitivesTakeTheirSizesAndFaceOutwards) {
    struct Case {
        const char* look;
        glm::vec3 min, max;
    };
    // "size" is the full extent and "radius" half of one: size [2, 4, 6] spans -1 to 1, -2 to 2
    // and -3 to 3, while radius 1.5 with height 10 spans 1.5 and 5 either way. Shapes are centred
    // on the origin, cones at half their height, and stand along y unless "axis" says otherwise.
    const Case cases[] = {
        {R"({"primitive": "box", "size": [2, 4, 6]})", {-1, -2, -3}, {1, 2, 3}},
        {R"({"primitive": "box"})", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {R"({"primitive": "sphere", "radius": 3})", {-3, -3, -3}, {3, 3, 3}},
        {R"({"primitive": "sphere", "size": [2, 4, 8]})", {-1, -2, -4}, {1, 2, 4}},
        {R"({"primitive": "cylinder", "radius": 1.5, "height": 10})", {-1.5f, -5, -1.5f}, {1.5f, 5, 1.5f}},
        {R"({"primitive": "cylinder", "size": [2, 3, 4]})", {-1, -1.5f, -2}, {1, 1.5f, 2}},
        {R"({"primitive": "cone", "radius": 2, "height": 4})", {-2, -2, -2}, {2, 2, 2}},
        {R"({"primitive": "cylinder", "radius": 1, "height": 6, "axis": "x"})", {-3, -1, -1}, {3, 1, 1}},
        {R"({"primitive": "cylinder", "radius": 1, "height": 6, "axis": "z"})", {-1, -1, -3}, {1, 1, 3}},
        {R"({"primitive": "box", "size": [2, 2, 2], "offset": [10, 0, -5]})", {9, -1, -6}, {11, 1, -4}},
        // Turned a quarter about the vertical: length along x becomes length along z.
        {R"({"primitive": "box", "size": [8, 2, 2], "rotation": [0, 90, 0]})", {-1, -1, -4}, {1, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        const json look = json::parse(c.look);
        std::string problem;
        const MeshData mesh = buildMesh(&look, problem);
        EXPECT_EQ(problem, "");
        expectBounds(mesh, c.min, c.max);
        // The middle of the expected bounds, not the origin, so the box moved to [10, 0, -5] is
        // judged from its own centre.
        expectOutward(mesh, (c.min + c.max) * 0.5f);
        // Stops the test before parts[0] is read from an empty list. A lone primitive is one part
        // that covers the whole index list.
        ASSERT_EQ(mesh.parts.size(), 1u);
        EXPECT_EQ(mesh.parts[0].indexCount, mesh.indices.size());
        EXPECT_FALSE(mesh.parts[0].fallback);
    }
}

TEST(MeshLook, SpherePointsLieOnItsSurface) {
    const json look = {{"primitive", "sphere"}, {"radius", 2.5}, {"segments", 12}};
    std::string problem;
    const MeshData mesh = buildMesh(&look, problem);
    // Even with 12 segments the corners lie on the true sphere; only the flat faces between them
    // cut inside it. Without an offset the centre is the origin, so a point's length is its
    // distance from the centre.
    for (const auto& v : mesh.vertices) ASSERT_NEAR(glm::length(v.position), 2.5f, kTolerance);
}

TEST(MeshLook, CompoundPartsKeepTheirPlacesAndMaterials) {
    // A hull with a superstructure on top and a funnel standing on that.
    const json look = json::parse(R"({
        "parts": [
            {"primitive": "box", "size": [4, 2, 20]},
            {"primitive": "box", "size": [3, 1, 10], "offset": [0, 1.5, 0], "material": "Paint"},
            {"parts": [{"primitive": "cylinder", "radius": 0.5, "height": 2, "material": "Funnel"}],
             "offset": [0, 3, 2]}
        ]})");
    std::string problem;
    const MeshData mesh = buildMesh(&look, problem);
    EXPECT_EQ(problem, "");
    // The top comes from nested offsets: the funnel is 2 high and centred at y = 3, so it runs
    // from 2 to 4, standing on the superstructure, which runs from 1 to 2.
    expectBounds(mesh, {-2, -1, -10}, {2, 4, 10});
    // The inner group adds no part of its own: its cylinder joins the same flat list, in the order
    // written.
    ASSERT_EQ(mesh.parts.size(), 3u);
    EXPECT_EQ(mesh.parts[0].material, "");
    EXPECT_EQ(mesh.parts[1].material, "Paint");
    EXPECT_EQ(mesh.parts[2].material, "Funnel");
    // Walks the parts to show that their index ranges follow one another without gap or overlap
    // and together use up the whole list.
    uint32_t next = 0;
    for (const auto& part : mesh.parts) {
        EXPECT_EQ(part.firstIndex, next);
        next += part.indexCount;
    }
    EXPECT_EQ(next, mesh.indices.size());
    // The funnel's points are the only ones above the superstructure.
    const auto& funnel = mesh.parts[2];
    // firstIndex counts into the index list, not the vertices, hence the two-step lookup.
    for (uint32_t i = funnel.firstIndex; i < funnel.firstIndex + funnel.indexCount; ++i)
        EXPECT_GE(mesh.vertices[mesh.indices[i]].position.y, 2.0f - kTolerance);
}

TEST(MeshLook, UnreadableShapesShowAsWarningBoxesAndAreNamed) {
    struct Case {
        const char* look;  // null: no look data at all
        const char* problem;
        std::size_t fallbackParts;
    };
    // A shape that cannot be told at all becomes a fallback part. A known primitive with a bad
    // value is still built as itself, so it counts 0 fallbacks, though the problem is named. In a
    // compound only the bad part falls back, and its place, such as parts[1], is in the text.
    const Case cases[] = {
        {nullptr, "has no look data", 1},
        {R"({})", "no \"primitive\" and no \"parts\"", 1},
        {R"({"primitive": "torus"})", "unknown primitive \"torus\"", 1},
        {R"({"primitive": "box", "size": [1, 2]})", "\"size\" must be 3 numbers", 0},
        {R"({"primitive": "sphere", "radius": -1})", "\"radius\" must be a number of 0 or more", 0},
        {R"({"primitive": "cylinder", "axis": "w"})", "\"axis\" must be", 0},
        {R"({"parts": [{"primitive": "box"}, {"primitive": "teapot"}]})", "parts[1]: unknown primitive \"teapot\"", 1},
        {R"({"parts": []})", "\"parts\" must be a list of shapes", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look ? c.look : "null");
        const json look = c.look ? json::parse(c.look) : json();
        std::string problem;
        const MeshData mesh = buildMesh(c.look ? &look : nullptr, problem);
        // Looks for a fragment, so the wording around it may change without breaking the test.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        EXPECT_FALSE(mesh.indices.empty()) << "something must still be drawn";
        std::size_t fallbacks = 0;
        for (const auto& part : mesh.parts) fallbacks += part.fallback ? 1 : 0;
        EXPECT_EQ(fallbacks, c.fallbackParts);
    }
}

TEST(MaterialLook, ColoursEmissionAndTransparency) {
    struct Case {
        const char* look;
        glm::vec4 color;
        glm::vec3 emission;
        float alphaUnfaded;
        float alphaHalfFaded;
        bool transparent;
    };
    // Colours holding 255 come out divided by 255 (51 becomes 0.2), those up to 1 stay as they
    // are, and a missing fourth channel means 1. A single emission number scales the colour: 0.5
    // times 2 gives 1. A fade multiplies the colour's alpha, 0.5 * (1 - 0.5) = 0.25, but replaces
    // the material's "transparency": 0.25 gives 0.75 unfaded, yet 0.5 at half fade.
    const Case cases[] = {
        {R"({"color": [255, 0, 51, 255]})", {1, 0, 0.2f, 1}, {0, 0, 0}, 1, 0.5f, false},
        {R"({"color": [255, 128, 0]})", {1, 128.0f / 255, 0, 1}, {0, 0, 0}, 1, 0.5f, false},
        {R"({"color": [0.5, 0.25, 1.0, 0.5]})", {0.5f, 0.25f, 1, 0.5f}, {0, 0, 0}, 0.5f, 0.25f, false},
        {R"({"color": [255, 240, 200, 255], "emission": [1.0, 0.9, 0.6]})",
         {1, 240.0f / 255, 200.0f / 255, 1},
         {1, 0.9f, 0.6f},
         1,
         0.5f,
         false},
        {R"({"color": [0.5, 0.5, 0.5], "emission": 2})", {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1}, 1, 0.5f, false},
        {R"({"color": [1, 1, 1], "transparency": 0.25})", {1, 1, 1, 1}, {0, 0, 0}, 0.75f, 0.5f, false},
        {R"({"transparent": true})", {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0}, 1, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        const json look = json::parse(c.look);
        std::string problem;
        const frontend::MaterialLook m = frontend::readMaterialLook(&look, problem);
        EXPECT_EQ(problem, "");
        // A look without a "color" still counts as readable: the last case takes the plain 0.8
        // grey, not the warning colour.
        EXPECT_FALSE(m.fallback);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(m.color[i], c.color[i], kTolerance) << "channel " << i;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m.emission[i], c.emission[i], kTolerance) << "emission " << i;
        EXPECT_NEAR(m.alpha(), c.alphaUnfaded, kTolerance);
        EXPECT_NEAR(m.alpha(0.5f), c.alphaHalfFaded, kTolerance);
        // The fade ends at 1, and going past it changes nothing.
        EXPECT_EQ(m.alpha(1.0f), 0.0f);
        EXPECT_EQ(m.alpha(1.5f), 0.0f);
        EXPECT_EQ(m.transparent, c.transparent);
    }
}

TEST(MaterialLook, ALampsGlowAndItsCrackleAreRead) {
    const json look = json::parse(R"({"color": [120, 170, 255], "halo": 4, "flicker": true})");
    std::string problem;
    const frontend::MaterialLook m = frontend::readMaterialLook(&look, problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(m.halo, 4.0f);
    EXPECT_TRUE(m.flicker);
    const json plain = json::parse(R"({"color": [120, 170, 255]})");
    const frontend::MaterialLook p = frontend::readMaterialLook(&plain, problem);
    EXPECT_EQ(p.halo, 0.0f) << "no glow unless asked";
    EXPECT_FALSE(p.flicker);
}

TEST(MaterialLook, UnreadableValuesAreNamedAndMissingLooksShowTheWarningColour) {
    std::string problem;
    const frontend::MaterialLook none = frontend::readMaterialLook(nullptr, problem);
    EXPECT_TRUE(none.fallback);
    EXPECT_EQ(none.color, frontend::kMissingLookColor);
    EXPECT_EQ(problem, "has no look data");

    const json bad = json::parse(
        R"({"color": "red", "emission": [1, 2], "transparency": "half", "transparent": 1, "halo": -2, "flicker": "yes"})");
    // All six names must turn up in one text, so reading has to go on past the first bad value.
    const frontend::MaterialLook m = frontend::readMaterialLook(&bad, problem);
    // Only a missing look is a fallback; here the look exists and its bad values give way to
    // defaults.
    EXPECT_FALSE(m.fallback);
    EXPECT_EQ(m.halo, 0.0f) << "no glow from a size that cannot be";
    EXPECT_FALSE(m.flicker);
    for (const char* part :
         {"\"color\"", "\"emission\"", "\"transparency\"", "\"transparent\"", "\"halo\"", "\"flicker\""})
        EXPECT_NE(problem.find(part), std::string::npos) << part << " not named in: " << problem;
    // Neither the unreadable colour nor the unreadable "transparency" may make the material
    // see-through.
    EXPECT_EQ(m.alpha(), 1.0f);
}

// A fading material's own "transparency" is where its object's "_Transparency" starts, so once
// the object has set its float (a fade sets it on creation) that float alone says how clear it
// is: the two are never added.
TEST(MaterialLook, TheObjectsOwnTransparencyTakesOverFromTheMaterials) {
    const json look = json::parse(R"({"color": [1, 1, 1, 0.8], "transparency": 0.3})");
    std::string problem;
    const frontend::MaterialLook m = frontend::readMaterialLook(&look, problem);
    ASSERT_EQ(problem, "");
    EXPECT_NEAR(m.alpha(), 0.8f * 0.7f, kTolerance) << "an object that never set its float";
    // Passing the material's own 0.3 gives the same 0.8 * 0.7 = 0.56 as passing nothing, so a fade
    // starts without a jump. Adding the two would give 0.8 * 0.4 = 0.32.
    EXPECT_NEAR(m.alpha(0.3f), 0.8f * 0.7f, kTolerance) << "a fade that starts where the material does";
    EXPECT_NEAR(m.alpha(0.0f), 0.8f, kTolerance) << "an object made fully opaque";
    // Held at 0 from below: without that, -0.2 would give 0.8 * 1.2 = 0.96, more opaque than the
    // colour itself.
    EXPECT_NEAR(m.alpha(-0.2f), 0.8f, kTolerance) << "a fade gone back below 0";
    EXPECT_NEAR(m.alpha(0.9f), 0.8f * 0.1f, kTolerance);
}

}  // namespace
