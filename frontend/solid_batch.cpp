/*
 * Gathers parts, already transformed on the CPU, into one vertex list and one index list and draws
 * them with a single indexed call. The constructor records the vertex layout in a vertex array
 * object, add() appends parts, and draw() uploads both lists. Drawing leaves the lists filled, so
 * clear() has to come before the next set of parts is added.
 */
#include "frontend/solid_batch.h"

#include <cstddef>

namespace frontend {

SolidBatch::SolidBatch(const GlFunctions& gl) : gl_(gl) {
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(2, buffers_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    // The element buffer binding is part of the vertex array's state, so binding vao_ in draw()
    // brings it back; the GL_ARRAY_BUFFER binding is not, so draw() makes that one again.
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    auto attribute = [&gl](GLuint index, GLint size, std::size_t offset) {
        gl.EnableVertexAttribArray(index);
        gl.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(Vertex, position));
    attribute(1, 3, offsetof(Vertex, normal));
    attribute(2, 4, offsetof(Vertex, color));
    attribute(3, 3, offsetof(Vertex, emission));
    gl.BindVertexArray(0);
}

SolidBatch::~SolidBatch() {
    gl_.DeleteBuffers(2, buffers_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void SolidBatch::clear() {
    vertices_.clear();
    indices_.clear();
}

void SolidBatch::add(const PartGeometry& part, const glm::mat4& model, const glm::mat3& normal,
                     const glm::vec4& color, const glm::vec3& emission) {
    // A part's indices count from its own first vertex, so they are shifted past those already
    // held: with 24 vertices present, index 2 becomes 26.
    const auto first = static_cast<uint32_t>(vertices_.size());
    for (const MeshVertex& v : part.vertices)
        vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1.0f)), normal * v.normal, color, emission});
    for (uint32_t i : part.indices) indices_.push_back(first + i);
}

void SolidBatch::draw(DrawTally& tally) {
    if (indices_.empty()) return;
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    // Fresh stores each frame: the driver need not wait for the last frame's.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)),
                   indices_.data(), GL_STREAM_DRAW);
    gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT, nullptr);
    tally.add(indices_.size() / 3);
}

}  // namespace frontend
