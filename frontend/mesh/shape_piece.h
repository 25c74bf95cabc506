#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/mesh/mesh_data.h"

namespace frontend {

// Triangles of one material that a generated shape hands to the mesh builder, in the
// shape's own space; the builder places them and keeps them as one part.
struct ShapePiece {
    std::string material;  // empty: the object's material
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    uint32_t add(glm::vec3 position, glm::vec3 normal) {
        vertices.push_back({position, normal});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A facet with its own corners and normal, so neighbouring facets do not blend.
    void facet(glm::vec3 a, glm::vec3 b, glm::vec3 c);
};

// The same number from the same seed and keys on every machine.
float hashUnit(uint32_t seed, uint32_t a, uint32_t b);

}  // namespace frontend
