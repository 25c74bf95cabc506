/*
 * Works out how bright a flickering lamp is from a hash of the moment and the lamp's number, and
 * makes the sprite that glows round it; nothing is stored between calls.
 */
#include "frontend/render/lamp_halo.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

float hashed(uint64_t bits) {
    bits *= 0x9E3779B97F4A7C15ull;
    bits ^= bits >> 31;
    bits *= 0x94D049BB133111EBull;
    bits ^= bits >> 29;
    return static_cast<float>(bits & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

float LampHalo::brightness(const MaterialLook& look, uint32_t lamp, double time) {
    if (!look.flicker) return 1.0f;
    const auto jump = static_cast<uint64_t>(std::floor(std::max(time, 0.0) * kJumpsPerSecond));
    // Mostly bright with a dip now and then, as an arc that catches again.
    const float level = hashed(jump * 0x100000001B3ull + lamp);
    // The root favours bright levels: a hash of 0.25 becomes 0.5, giving 0.45 + 0.55 * 0.5 =
    // 0.725.
    return kDimmest + (1.0f - kDimmest) * std::sqrt(level);
}

Sprite LampHalo::around(const MaterialLook& look, const glm::vec3& centre, float size, float brightness) {
    const float b = std::clamp(brightness, 0.0f, 1.0f);
    return {centre, size * look.halo, glm::vec4(glm::vec3(look.color) * b, look.color.a * 0.85f * b)};
}

}  // namespace frontend
