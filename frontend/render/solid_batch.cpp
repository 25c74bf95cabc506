#include "frontend/render/solid_batch.h"

#include <cstddef>
#include <utility>

namespace frontend {

SolidBatch::SolidBatch(const GlFunctions& gl) : gl_(gl) {
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(2, buffers_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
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

void SolidBatch::clear(const glm::vec3& eye, float hiddenBelow) {
    eye_ = eye;
    hiddenBelow_ = hiddenBelow;
    vertices_.clear();
    closed_.clear();
    open_.clear();
}

void SolidBatch::add(const PartGeometry& part, const glm::mat4& model, const glm::mat3& normal, const glm::vec4& color,
                     const glm::vec3& emission) {
    // Which side of a face the eye is on does not change with placing it, mirrored or not,
    // so the test is made in the part's own space and only the corners kept are placed.
    const glm::vec4 eye = glm::inverse(model) * glm::vec4(eye_, 1.0f);
    const glm::vec4 height{model[0][1], model[1][1], model[2][1], model[3][1]};
    heights_.clear();
    for (const MeshVertex& v : part.vertices) heights_.push_back(glm::dot(height, glm::vec4(v.position, 1.0f)));
    constexpr uint32_t kUnused = ~0u;
    batchIndex_.assign(part.vertices.size(), kUnused);
    const auto placed = [&](uint32_t i) {
        if (batchIndex_[i] == kUnused) {
            batchIndex_[i] = static_cast<uint32_t>(vertices_.size());
            const MeshVertex& v = part.vertices[i];
            vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1.0f)), normal * v.normal, color, emission});
        }
        return batchIndex_[i];
    };
    // A mirrored placement turns the winding round; turned back here, every closed surface
    // winds its outer faces the one way the renderer's front face names.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const bool closed = i < part.closedIndices;
        if (closed && glm::dot(part.planes[i / 3], eye) <= 0.0f) continue;
        uint32_t a = part.indices[i], b = part.indices[i + 1], c = part.indices[i + 2];
        if (heights_[a] < hiddenBelow_ && heights_[b] < hiddenBelow_ && heights_[c] < hiddenBelow_) continue;
        if (mirrored) std::swap(b, c);
        std::vector<uint32_t>& to = closed ? closed_ : open_;
        to.insert(to.end(), {placed(a), placed(b), placed(c)});
    }
}

void SolidBatch::draw(DrawTally& tally) {
    if (closed_.empty() && open_.empty()) return;
    upload_.assign(closed_.begin(), closed_.end());
    upload_.insert(upload_.end(), open_.begin(), open_.end());
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    // Fresh stores each frame: the driver need not wait for the last frame's.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(uint32_t)), upload_.data(),
                   GL_STREAM_DRAW);
    // The culled face is GL's own (the back); the renderer names the front face.
    if (!closed_.empty()) {
        gl_.Enable(GL_CULL_FACE);
        gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(closed_.size()), GL_UNSIGNED_INT, nullptr);
        gl_.Disable(GL_CULL_FACE);
        tally.add(closed_.size() / 3);
    }
    if (!open_.empty()) {
        gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(open_.size()), GL_UNSIGNED_INT,
                         reinterpret_cast<const void*>(closed_.size() * sizeof(uint32_t)));
        tally.add(open_.size() / 3);
    }
}

}  // namespace frontend
