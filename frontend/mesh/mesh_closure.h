#pragma once
#include <vector>

#include "frontend/mesh/mesh_data.h"

namespace frontend {

// Which triangles of a mesh lie on a closed surface wound outwards: the ones a renderer may
// drop when they face away, since the same surface's near side always hides them.
//
// Corners are matched by position (faceted shapes give each facet its own corners). The
// triangles that share edges make up a surface; one is closed when every edge of it is used
// by exactly two triangles, once in each direction, and wound outwards when the volume it
// encloses comes out positive. A plane, a sail or a torn surface stays open, and so does
// anything whose edges meet three or more triangles.
struct MeshClosure {
    // For each triangle of the mesh, in index order: whether it may be left undrawn when it
    // faces away (true too for a triangle with no area, which shows from neither side), and
    // the surface it lies on (-1 for one with no area).
    std::vector<bool> closed;
    std::vector<int> surfaceOf;
    int closedSurfaces = 0;
    int openSurfaces = 0;
    int inwardSurfaces = 0;  // closed but wound inside out: a fault in the shape

    int surfaces() const { return closedSurfaces + openSurfaces + inwardSurfaces; }
    bool whollyClosed() const { return closedSurfaces > 0 && openSurfaces == 0 && inwardSurfaces == 0; }
};

MeshClosure findClosedSurfaces(const MeshData& mesh);

}  // namespace frontend
