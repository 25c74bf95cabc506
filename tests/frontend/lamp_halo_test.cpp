// A lamp's glow: steady lamps keep their light, shorting ones crackle without ever going out,
// and the shipped lamps that glow stand where they can be seen, not inside the ship.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/mesh/mesh_data.h"
#include "frontend/render/lamp_halo.h"
#include "frontend_fixtures.h"

namespace {

using frontend::LampHalo;
using frontend::MaterialLook;

TEST(LampHalo, ASteadyLampKeepsItsLightAndAShortingOneCrackles) {
    MaterialLook steady;
    steady.halo = 3.0f;
    MaterialLook shorting = steady;
    shorting.flicker = true;
    std::set<float> levels;
    int differFromNeighbour = 0;
    for (int i = 0; i < 600; ++i) {
        const double t = 340.0 + i / 60.0;
        EXPECT_EQ(LampHalo::brightness(steady, 7, t), 1.0f);
        const float b = LampHalo::brightness(shorting, 7, t);
        EXPECT_GE(b, LampHalo::kDimmest) << "at " << t;
        EXPECT_LE(b, 1.0f) << "at " << t;
        EXPECT_EQ(b, LampHalo::brightness(shorting, 7, t)) << "the same moment, the same light";
        if (b != LampHalo::brightness(shorting, 8, t)) ++differFromNeighbour;
        levels.insert(b);
    }
    // Ten seconds of a crackle: many brightnesses, the next lamp out of step.
    EXPECT_GT(levels.size(), 50u);
    EXPECT_GT(differFromNeighbour, 500);

    const frontend::Sprite glow = LampHalo::around(shorting, {1, 2, 3}, 1.0f, 0.5f);
    EXPECT_EQ(glow.at, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(glow.size, 3.0f);
    EXPECT_LT(glow.color.a, LampHalo::around(shorting, {1, 2, 3}, 1.0f, 1.0f).color.a) << "a dimmer glow is fainter";
}

// Every object below the liner's root, with its place in the root's space; objects turned or
// scaled on their way there are left out (none of the lamps is, and a turned stay or
// propeller hides nothing).
struct Shown {
    std::string name;
    std::string mesh;
    std::string material;
    glm::vec3 at;
};

void walk(const nlohmann::json& node, glm::vec3 parentAt, std::vector<Shown>& out) {
    if (!node.is_object() || node.contains("rotation") || node.contains("scale") || node.contains("template")) return;
    glm::vec3 at = parentAt;
    if (node.contains("position"))
        at += glm::vec3(node["position"][0].get<float>(), node["position"][1].get<float>(),
                        node["position"][2].get<float>());
    if (node.contains("components"))
        for (const auto& c : node["components"])
            if (c.value("type", "") == "MeshRenderer")
                out.push_back({node.value("name", "?"), c.value("mesh", ""), c.value("material", ""), at});
    if (node.contains("children"))
        for (const auto& child : node["children"]) walk(child, at, out);
}

TEST(LampHalo, TheShippedGlowingLampsStandClearOfTheShip) {
    const nlohmann::json assets = frontend_testing::shippedAssets();
    std::ifstream in(VALDORA_SOURCE_DIR "/scenes/templates/liner.json");
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json liner = nlohmann::json::parse(text.str(), nullptr, true, true);
    std::vector<Shown> shown;
    for (const auto& root : liner["templates"]) walk(root, glm::vec3(0.0f), shown);

    int lamps = 0;
    for (const Shown& lamp : shown) {
        const auto material = assets["materials"].find(lamp.material);
        if (material == assets["materials"].end() || material->value("halo", 0.0) <= 0.0) continue;
        ++lamps;
        // Its centre outside every solid part of every other shape: inside one, only the
        // glow's rim could ever show.
        for (const Shown& shape : shown) {
            if (&shape == &lamp || !assets["meshes"].contains(shape.mesh)) continue;
            std::string problem;
            const frontend::MeshData m = frontend::buildMesh(&assets["meshes"][shape.mesh], problem);
            for (const frontend::MeshPart& part : m.parts) {
                glm::vec3 low(1e9f), high(-1e9f);
                for (uint32_t i = part.firstIndex; i < part.firstIndex + part.indexCount; ++i) {
                    low = glm::min(low, m.vertices[m.indices[i]].position);
                    high = glm::max(high, m.vertices[m.indices[i]].position);
                }
                const glm::vec3 p = lamp.at - shape.at;
                // Flat parts (windows, planks) hide nothing they are not drawn over.
                const glm::vec3 extent = high - low;
                if (std::min({extent.x, extent.y, extent.z}) < 0.05f) continue;
                const bool inside = glm::all(glm::greaterThan(p, low)) && glm::all(glm::lessThan(p, high));
                EXPECT_FALSE(inside) << lamp.name << " at (" << lamp.at.x << ", " << lamp.at.y << ", " << lamp.at.z
                                     << ") is inside " << shape.name << " (" << shape.mesh << ")";
            }
        }
    }
    EXPECT_GE(lamps, 6) << "the blue spark lights glow";
}

}  // namespace
