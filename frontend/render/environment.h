#pragma once
#include "engine/base/math.h"

namespace frontend {

// The world around the scene: the sky, the open sea, the haze between them and the light
// that falls on everything (the sun by day, the moon by night). Level data may recolour the
// day's sky and sea through materials named "Sky" and "Sea" in assets.json (their "color";
// the sky's "emission" colours its zenith).
struct Environment {
    glm::vec3 skyZenith{0.16f, 0.27f, 0.48f};
    glm::vec3 skyHorizon{0.62f, 0.70f, 0.78f};  // also the colour of the haze
    glm::vec3 sea{0.05f, 0.17f, 0.26f};
    glm::vec3 towardsSun = glm::normalize(glm::vec3(-0.35f, 0.55f, 0.75f));
    glm::vec3 sunColor{1.0f, 0.94f, 0.84f};
    glm::vec3 ambient{0.42f, 0.45f, 0.52f};
    float seaLevel = 0.0f;
    // Distance at which the haze has swallowed two thirds of a colour, as a share of the
    // camera's far plane.
    float hazeShare = 0.45f;
    // How high the swells run: 1 the light swell of a calm evening, more a heavier open sea.
    float swell = 1.0f;
};

// `share` of the way from `from` to `to` (0 .. 1); the light's direction turns between the two.
Environment blendEnvironment(const Environment& from, const Environment& to, float share);

}  // namespace frontend
