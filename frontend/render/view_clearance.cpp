#include "frontend/render/view_clearance.h"

#include <algorithm>
#include <cmath>

namespace frontend {

bool standsBetween(const glm::vec3& eye, const glm::vec3& target, const glm::mat4& worldFromBox,
                   const glm::vec3& centre, const glm::vec3& halfSize) {
    const glm::mat4 boxFromWorld = glm::inverse(worldFromBox);
    const glm::vec3 from = glm::vec3(boxFromWorld * glm::vec4(eye, 1.0f)) - centre;
    const glm::vec3 to = glm::vec3(boxFromWorld * glm::vec4(target, 1.0f)) - centre;
    const glm::vec3 d = to - from;
    // Slabs: where the segment (0 at the eye, 1 at the target) is inside the box on every axis.
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (std::abs(from[axis]) > halfSize[axis]) return false;
            continue;
        }
        float a = (-halfSize[axis] - from[axis]) / d[axis], b = (halfSize[axis] - from[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return false;
    }
    // A target inside the box is not hidden by it; whatever is round it is not a berg's doing.
    const bool targetInside =
        std::abs(to.x) <= halfSize.x && std::abs(to.y) <= halfSize.y && std::abs(to.z) <= halfSize.z;
    return !targetInside;
}

}  // namespace frontend
