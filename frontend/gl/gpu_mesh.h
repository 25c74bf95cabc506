#pragma once
#include <vector>

#include "frontend/gl/gl_functions.h"
#include "frontend/mesh/mesh_data.h"

namespace frontend {

// One part's triangles on their own, indices counted from its first vertex: what a batch
// copies when it draws the part among others. The first `closedIndices` lie on closed
// surfaces wound outwards (see MeshClosure), whose far sides need not be drawn; the rest
// are open and show from both sides.
struct PartGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::size_t closedIndices = 0;
    // The plane of each closed triangle, its normal pointing out (not of unit length): a
    // point p sees the triangle's outer side where dot(plane, (p, 1)) > 0.
    std::vector<glm::vec4> planes;
};

// A mesh in GPU buffers: position at attribute 0, normal at attribute 1. Each part is also
// kept in memory, for batches that draw many objects in one call.
class GpuMesh {
public:
    GpuMesh(const GlFunctions& gl, const MeshData& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw(const MeshPart& part) const;
    const std::vector<MeshPart>& parts() const { return parts_; }
    const PartGeometry& geometry(std::size_t part) const { return geometry_[part]; }
    // The mesh's centre in its own space, for ordering see-through objects by distance.
    const glm::vec3& centre() const { return centre_; }
    // The extent of its bounding box in its own space.
    const glm::vec3& size() const { return size_; }

private:
    const GlFunctions& gl_;
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0};
    std::vector<MeshPart> parts_;
    std::vector<PartGeometry> geometry_;  // one for each part
    glm::vec3 centre_{0.0f};
    glm::vec3 size_{0.0f};
};

}  // namespace frontend
