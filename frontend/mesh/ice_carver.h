#pragma once
#include <string>
#include <vector>

#include "frontend/mesh/shape_piece.h"

namespace frontend {

struct IceLook {
    glm::vec3 size{10.0f};  // of the block the ice is carved from, centred on the origin
    uint32_t seed = 1;
    int segments = 10;       // facets round the berg
    float roughness = 0.3f;  // how far a corner may stray from the smooth block, as a share
    float waterline = 0.0f;  // in the shape's own space
    float band = 0.0f;       // height above the waterline still coloured as submerged ice
    // Corners at or below this height are laid on the block's upright sides, so the ice meets
    // the water in cliffs: a block that is the berg's collider then shows a ship's bow stopped
    // against the ice where the physics stops it. Below the block by default: no cliffs.
    float cliff = -1e30f;
    std::string top, sides, below;  // materials: flat faces, steep faces, the submerged ice
};

// An iceberg: a faceted lump, no two seeds alike, with pinnacles on top and, up to `cliff`,
// sheer sides on its block. Faces that look up take `top`, cliffs take `sides`, and what lies
// below the waterline (and the band above it) takes `below`, so the mass under the sea reads
// through the water's edge.
std::vector<ShapePiece> carveIceberg(const IceLook& look);

}  // namespace frontend
