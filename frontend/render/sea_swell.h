#pragma once
#include <string>

#include "engine/base/math.h"

namespace frontend {

// The long waves of the open sea, worked out alike on the graphics card (the sea and the
// wake) and here (what floats on them), so a boat rides the very crest that is drawn under it.
// `height` is how heavy the sea runs: 1 the light swell of a calm evening, more a heavier sea
// whose long swell grows most.
class SeaSwell {
public:
    struct Point {
        glm::vec3 offset{0.0f};  // where the swells carry a point of the calm surface
        glm::vec2 slope{0.0f};   // the surface's gradient there, d(height)/dx and /dz
    };

    // The point of the calm surface at `calm` (world x, z), `reach` metres from the eye:
    // far out the swells flatten, where a vertex of the sea would be wider than a wave.
    static Point at(glm::vec2 calm, float time, float reach, float height);
    // The highest crest at that height, all waves at once, over the calm surface.
    static float highestCrest(float height = 1.0f);
    // The same waves as GLSL: `swellFade(dist)` and `swell(p, t, fade, height, slope)`.
    static std::string shaderSource();
};

}  // namespace frontend
