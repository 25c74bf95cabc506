#pragma once
#include <vector>

#include "engine/base/math.h"
#include "frontend/base/draw_tally.h"
#include "frontend/gl/gl_functions.h"
#include "frontend/gl/gpu_mesh.h"

namespace frontend {

// The solid meshes of a frame gathered into one draw call. A software renderer spends about
// as long setting up a draw as shading a small object, and a level holds a hundred or more
// of them (icebergs, the ship's parts), so each part is placed in the world here, coloured
// per vertex, and the lot is drawn at once in the order added (near to far, so depth
// testing still spares what lies behind). Closed surfaces go in one draw with their far
// sides culled, open ones in another drawn from both sides: a software renderer sets up
// every triangle it is handed, and about half of a closed mesh faces away. For the same
// reason the triangles that cannot show are left out before they are handed over: those of
// closed surfaces that face away from the eye (which culling would drop anyway) and those
// wholly under the depth at which the opaque sea hides everything.
class SolidBatch {
public:
    explicit SolidBatch(const GlFunctions& gl);
    ~SolidBatch();
    SolidBatch(const SolidBatch&) = delete;
    SolidBatch& operator=(const SolidBatch&) = delete;

    // Empties the batch for a frame seen from `eye`, in which nothing below `hiddenBelow`
    // (a height) can show.
    void clear(const glm::vec3& eye, float hiddenBelow);
    void add(const PartGeometry& part, const glm::mat4& model, const glm::mat3& normal, const glm::vec4& color,
             const glm::vec3& emission);
    // Draws what was added with the bound program, which reads position, normal, colour and
    // emission from attributes 0 to 3.
    void draw(DrawTally& tally);

    // A vertex as the batch program reads it, in world space.
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec4 color;
        glm::vec3 emission;
    };
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& closedIndices() const { return closed_; }

private:
    const GlFunctions& gl_;
    GLuint vao_ = 0;
    GLuint buffers_[2] = {0, 0};
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> closed_;
    std::vector<uint32_t> open_;
    std::vector<uint32_t> upload_;      // both, one after the other
    std::vector<float> heights_;        // of the part being added's corners, in the world
    std::vector<uint32_t> batchIndex_;  // where each of its corners went, if anywhere
    glm::vec3 eye_{0.0f};
    float hiddenBelow_ = 0.0f;
};

}  // namespace frontend
