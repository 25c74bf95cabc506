#pragma once
#include <cstdint>

#include "engine/base/math.h"
#include "frontend/mesh/material_look.h"
#include "frontend/render/particle_batch.h"

namespace frontend {

// The glow round a lamp whose material asks for one ("halo"): a soft sprite some times the
// lamp's own size, so that a light a few pixels across still reads against the night. A
// shorting light ("flicker") crackles: it jumps between brightnesses many times a second,
// each lamp out of step with the others, and never goes quite out, so that it shows at
// whatever moment it is seen.
class LampHalo {
public:
    static constexpr float kDimmest = 0.45f;
    static constexpr double kJumpsPerSecond = 14.0;

    // 1 for a steady lamp; from kDimmest to 1 for a flickering one, the same for the same
    // lamp and moment.
    static float brightness(const MaterialLook& look, uint32_t lamp, double time);
    // The glow round a lamp `size` across at `centre`, at that brightness.
    static Sprite around(const MaterialLook& look, const glm::vec3& centre, float size, float brightness);
};

}  // namespace frontend
