#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace frontend {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

// A run of triangles drawn with one material: the renderer's own, or the one a compound's
// part names.
struct MeshPart {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    std::string material;   // empty: the object's material
    bool fallback = false;  // unreadable look data; drawn in the warning colour
};

// Triangles in the object's own space (engine axes: right +X, up +Y, forward +Z).
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<MeshPart> parts;

    glm::vec3 boundsMin() const;
    glm::vec3 boundsMax() const;
};

// Builds a mesh from its look data (`data` may be null). One primitive:
//
//   {"primitive": "box",      "size": [x, y, z]}                       default 1 x 1 x 1
//   {"primitive": "sphere",   "radius": r}  or  "size": [x, y, z]       default radius 0.5
//   {"primitive": "cylinder", "radius": r, "height": h, "topRadius": t} upright, on +Y
//                             or "size": [x, h, z]                      default 0.5 x 1
//                             "axis": "x" | "y" | "z" lays it along another axis
//   {"primitive": "cone",     like a cylinder with no top}
//   {"primitive": "plane",    "size": [x, z]}                           flat, facing up
//   {"primitive": "hull",     "sections": [[z, halfWidth, keel, deck, fullness], ...]}
//                             lofted through the sections (see hull_loft.h)
//   {"primitive": "iceberg",  "size": [x, y, z], "seed": n}             faceted (see ice_carver.h)
//
// each with optional "offset": [x, y, z], "rotation": [x, y, z] (Euler degrees, as objects
// take them), "segments" (round shapes) and "material" (a material name for this part).
// A compound is {"parts": [primitive, ...]}; parts may themselves be compounds. Any shape may
// carry "repeat": n with "step": [x, y, z] (n copies, each a step on) and "mirror": "x" (a
// copy mirrored across x = 0).
//
// What cannot be read is described in `problem` (empty when all is well); a part whose
// shape is unknown becomes a unit box flagged as fallback, so it shows and is noticed.
// `variant` picks one of the mesh's "variants" (a top-level whole number, default 1): the
// seeded shapes in it come out differently for each, so a field of one kind of berg is not
// a field of copies.
// `roundSegmentCap` above 0 builds spheres and cylinders with at most that many segments,
// and hulls with at most a quarter as many points down each side above and below the
// waterline (at least one): the coarse builds of a mesh seen only a few pixels wide.
MeshData buildMesh(const nlohmann::json* data, std::string& problem, unsigned variant = 0, int roundSegmentCap = 0);
int meshVariants(const nlohmann::json* data);

}  // namespace frontend
