/*
 * Appends flat-shaded triangles to a piece and hashes a seed with two keys into a repeatable
 * fraction.
 */
#include "frontend/mesh/shape_piece.h"

namespace frontend {

void ShapePiece::facet(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    if (length < 1e-9f) return;  // no area, nothing to see
    const glm::vec3 unit = n / length;
    const uint32_t i = add(a, unit);
    add(b, unit);
    add(c, unit);
    triangle(i, i + 1, i + 2);
}

float hashUnit(uint32_t seed, uint32_t a, uint32_t b) {
    uint64_t bits = (static_cast<uint64_t>(seed) * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(a) << 32 | b);
    bits ^= bits >> 30;
    bits *= 0xBF58476D1CE4E5B9ull;
    bits ^= bits >> 27;
    bits *= 0x94D049BB133111EBull;
    bits ^= bits >> 31;
    // Only the low 24 bits are kept, which a float holds exactly, so the result can be 0 but stays
    // below 1.
    return static_cast<float>(bits & 0xFFFFFF) / static_cast<float>(0x1000000);
}

}  // namespace frontend
