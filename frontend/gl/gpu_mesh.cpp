/*
 * Uploads a whole mesh once into static buffers, then builds a separate copy of each part in
 * memory with its own small vertex numbering. draw() uses the GPU buffers, while geometry() hands
 * out the copies. Construction, drawing and destruction all call GL, so the context must be
 * current for each.
 */
#include "frontend/gl/gpu_mesh.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "frontend/mesh/mesh_closure.h"

namespace frontend {

GpuMesh::GpuMesh(const GlFunctions& gl, const MeshData& mesh)
    : gl_(gl),
      parts_(mesh.parts),
      centre_((mesh.boundsMin() + mesh.boundsMax()) * 0.5f),
      size_(mesh.boundsMax() - mesh.boundsMin()) {
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(2, buffers_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                  mesh.vertices.data(), GL_STATIC_DRAW);
    // The vertex array records this binding, so it has to be bound first; draw() then needs to
    // bind only the vertex array.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                  mesh.indices.data(), GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                           reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                           reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gl.BindVertexArray(0);

    // Vertices are copied in the order the part first uses them; the closed triangles first.
    const MeshClosure closure = findClosedSurfaces(mesh);
    // Maps a mesh vertex to its number within the current part. If a part's first triangles use 40
    // 41 42 and 42 41 43, they become 0 1 2 and 2 1 3.
    constexpr uint32_t kUnseen = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> local(mesh.vertices.size(), kUnseen);
    geometry_.reserve(parts_.size());
    for (const MeshPart& part : parts_) {
        PartGeometry g;
        const std::size_t end = std::min<std::size_t>(part.firstIndex + part.indexCount, mesh.indices.size());
        for (bool closed : {true, false}) {
            for (std::size_t i = part.firstIndex; i + 3 <= end; i += 3) {
                const uint32_t* corner = &mesh.indices[i];
                // Closure is stored per triangle of the whole mesh, so i / 3 is right only if a
                // part starts at a multiple of three.
                if (closure.closed[i / 3] != closed) continue;
                if (std::max({corner[0], corner[1], corner[2]}) >= mesh.vertices.size()) continue;
                for (int k = 0; k < 3; ++k) {
                    uint32_t& mapped = local[corner[k]];
                    if (mapped == kUnseen) {
                        mapped = static_cast<uint32_t>(g.vertices.size());
                        g.vertices.push_back(mesh.vertices[corner[k]]);
                    }
                    g.indices.push_back(mapped);
                }
            }
            if (closed) g.closedIndices = g.indices.size();
        }
        for (std::size_t i = 0; i + 2 < g.closedIndices; i += 3) {
            const glm::vec3 &a = g.vertices[g.indices[i]].position, &b = g.vertices[g.indices[i + 1]].position,
                            &c = g.vertices[g.indices[i + 2]].position;
            // For corners (0,0,2), (1,0,2), (0,1,2) the normal is (0,0,1) and the plane
            // (0,0,1,-2); the point (0,0,5) gives 3, so it sees the outer side.
            const glm::vec3 n = glm::cross(b - a, c - a);
            g.planes.emplace_back(n, -glm::dot(n, a));
        }
        // Ready for the next part, which may share vertices with this one.
        for (std::size_t i = part.firstIndex; i < end; ++i)
            if (mesh.indices[i] < mesh.vertices.size()) local[mesh.indices[i]] = kUnseen;
        geometry_.push_back(std::move(g));
    }
}

GpuMesh::~GpuMesh() {
    gl_.DeleteBuffers(2, buffers_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void GpuMesh::draw(const MeshPart& part) const {
    gl_.BindVertexArray(vao_);
    // With an index buffer bound, the pointer argument is a byte offset into it: first index 6
    // gives 24.
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::size_t>(part.firstIndex) * sizeof(uint32_t)));
}

}  // namespace frontend
