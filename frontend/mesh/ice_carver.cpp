#include "frontend/mesh/ice_carver.h"

#include <algorithm>
#include <cmath>

namespace frontend {

std::vector<ShapePiece> carveIceberg(const IceLook& look) {
    const int around = std::max(look.segments, 3);
    const int rings = std::max(around / 2, 2);
    const glm::vec3 half = look.size * 0.5f;
    // Corners of a rough sphere; the poles and the seam share one corner each.
    const auto corner = [&](int r, int s) {
        const int key = (r == 0 || r == rings) ? 0 : s % around;
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        const float turn = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(around);
        const glm::vec3 dir{std::sin(polar) * std::cos(turn), std::cos(polar), std::sin(polar) * std::sin(turn)};
        const uint32_t ur = static_cast<uint32_t>(r), uk = static_cast<uint32_t>(key);
        const float reach = 1.0f + look.roughness * (2.0f * hashUnit(look.seed, ur, uk) - 1.0f);
        glm::vec3 p = dir * reach;
        // Pinnacles and shoulders: the upper corners rise or slump on their own.
        if (p.y > 0.0f) p.y *= 0.6f + 0.8f * hashUnit(look.seed + 1, ur, uk);
        p = glm::clamp(p, glm::vec3(-1.0f), glm::vec3(1.0f));
        // A cliff corner keeps its height and goes out along its bearing to the block's side.
        const float across = std::max(std::abs(dir.x), std::abs(dir.z));
        if (p.y * half.y <= look.cliff && across > 1e-4f) {
            p.x = dir.x / across;
            p.z = dir.z / across;
        }
        return p * half;
    };

    ShapePiece top{look.top, {}, {}}, sides{look.sides, {}, {}}, below{look.below, {}, {}};
    const auto place = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (length < 1e-9f) return;
        const float middle = (a.y + b.y + c.y) / 3.0f;
        ShapePiece& piece = middle < look.waterline + look.band ? below : (n.y / length > 0.45f ? top : sides);
        piece.facet(a, b, c);
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < around; ++s) {
            const glm::vec3 a = corner(r, s), b = corner(r, s + 1), c = corner(r + 1, s + 1), d = corner(r + 1, s);
            // Wound as the sphere is, so the faces look out.
            if (r > 0) place(a, b, c);
            if (r < rings - 1) place(a, c, d);
        }

    std::vector<ShapePiece> pieces;
    for (ShapePiece* p : {&below, &sides, &top})
        if (!p->indices.empty()) pieces.push_back(std::move(*p));
    return pieces;
}

}  // namespace frontend
