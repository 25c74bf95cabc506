#pragma once
#include "engine/base/math.h"

namespace frontend {

// Whether a box (`halfSize` about `centre` in its own space, placed in the world by
// `worldFromBox`) stands between an eye and what it looks at: the segment from `eye` to
// `target` passes through it before reaching the target. The renderer fades a berg that does,
// so the camera never loses the ship behind the ice.
bool standsBetween(const glm::vec3& eye, const glm::vec3& target, const glm::mat4& worldFromBox,
                   const glm::vec3& centre, const glm::vec3& halfSize);

}  // namespace frontend
