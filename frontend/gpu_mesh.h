#pragma once
#include <vector>

#include "frontend/gl_functions.h"
#include "frontend/mesh_data.h"

namespace frontend {

// A mesh in GPU buffers: position at attribute 0, normal at attribute 1.
class GpuMesh {
public:
    GpuMesh(const GlFunctions& gl, const MeshData& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void draw(const MeshPart& part) const;
    void drawAll() const;
    const std::vector<MeshPart>& parts() const { return parts_; }
    // The mesh's centre in its own space, for ordering see-through objects by distance.
    const glm::vec3& centre() const { return centre_; }
    // The extent of its bounding box in its own space.
    const glm::vec3& size() const { return size_; }

private:
    const GlFunctions& gl_;
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0};
    GLsizei indexCount_ = 0;
    std::vector<MeshPart> parts_;
    glm::vec3 centre_{0.0f};
    glm::vec3 size_{0.0f};
};

}  // namespace frontend
