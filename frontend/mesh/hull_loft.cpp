#include "frontend/mesh/hull_loft.h"

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Points of one side of a section, from the keel (k = 0) up to the deck edge (k = 2 steps);
// the first `steps` intervals lie below the waterline.
struct Side {
    std::vector<float> angles;
};

Side sideAngles(const HullSection& s, std::optional<float> waterline, int steps) {
    const float depth = s.deck - s.keel;
    float split = glm::half_pi<float>() * 0.5f;
    if (waterline) {
        // y = deck - depth cos(t)^(2/n), solved for the waterline.
        const float share = std::clamp((s.deck - *waterline) / depth, 0.0f, 1.0f);
        split = std::acos(std::pow(share, s.fullness * 0.5f));
    }
    Side side;
    for (int k = 0; k <= steps; ++k) side.angles.push_back(split * static_cast<float>(k) / static_cast<float>(steps));
    for (int k = 1; k <= steps; ++k)
        side.angles.push_back(split +
                              (glm::half_pi<float>() - split) * static_cast<float>(k) / static_cast<float>(steps));
    return side;
}

glm::vec3 pointAt(const HullSection& s, float sign, float t) {
    const float e = 2.0f / s.fullness;
    const float x = s.halfWidth * std::pow(std::max(std::sin(t), 0.0f), e);
    const float y = s.deck - (s.deck - s.keel) * std::pow(std::max(std::cos(t), 0.0f), e);
    return {sign * x, y, s.z};
}

}  // namespace

std::vector<ShapePiece> loftHull(const HullLook& look) {
    const int steps = std::max(look.steps, 1);
    const int perSide = 2 * steps;         // intervals from keel to deck edge
    const int ringSize = 2 * perSide + 1;  // port deck edge, down to the keel, up to starboard
    const std::size_t count = look.sections.size();

    // ring[i][j]: j = 0 the port deck edge, j = perSide the keel, j = 2 perSide starboard.
    std::vector<std::vector<glm::vec3>> ring(count, std::vector<glm::vec3>(static_cast<std::size_t>(ringSize)));
    for (std::size_t i = 0; i < count; ++i) {
        const HullSection& s = look.sections[i];
        const Side side = sideAngles(s, look.waterline, steps);
        for (int j = 0; j < ringSize; ++j) {
            const int k = j < perSide ? perSide - j : j - perSide;
            ring[i][static_cast<std::size_t>(j)] =
                pointAt(s, j < perSide ? -1.0f : 1.0f, side.angles[static_cast<std::size_t>(k)]);
        }
    }
    const bool tornStern = look.torn == HullLook::Torn::Stern, tornBow = look.torn == HullLook::Torn::Bow;
    if (tornStern || tornBow) {
        // Torn plating: each point of the broken end pulled into the hull by its own amount.
        const std::size_t end = tornStern ? 0 : count - 1;
        const float into = tornStern ? 1.0f : -1.0f;
        for (int j = 0; j < ringSize; ++j)
            ring[end][static_cast<std::size_t>(j)].z +=
                into * look.tear * hashUnit(look.seed, static_cast<uint32_t>(j), 17u);
    }

    const auto at = [&](std::size_t i, int j) {
        return ring[i][static_cast<std::size_t>(std::clamp(j, 0, ringSize - 1))];
    };
    // Smooth across the stations and round the section; the ring runs so that this points out.
    const auto normal = [&](std::size_t i, int j) {
        const glm::vec3 round = at(i, j + 1) - at(i, j - 1);
        const glm::vec3 along = at(std::min(i + 1, count - 1), j) - at(i > 0 ? i - 1 : 0, j);
        const glm::vec3 n = glm::cross(round, along);
        const float length = glm::length(n);
        return length > 1e-9f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    };

    ShapePiece above{look.above, {}, {}}, below{look.below, {}, {}}, deck{look.deck, {}, {}},
        inside{look.inside, {}, {}};
    const auto submerged = [&](int j) {
        const int k0 = j < perSide ? perSide - j : j - perSide;
        const int k1 = j + 1 < perSide ? perSide - j - 1 : j + 1 - perSide;
        return look.waterline && std::max(k0, k1) <= steps;
    };
    for (std::size_t i = 0; i + 1 < count; ++i) {
        for (int j = 0; j + 1 < ringSize; ++j) {
            ShapePiece& piece = submerged(j) ? below : above;
            const uint32_t a = piece.add(at(i, j), normal(i, j));
            const uint32_t b = piece.add(at(i, j + 1), normal(i, j + 1));
            const uint32_t c = piece.add(at(i + 1, j + 1), normal(i + 1, j + 1));
            const uint32_t d = piece.add(at(i + 1, j), normal(i + 1, j));
            piece.quad(a, b, c, d);
        }
        const glm::vec3 up{0.0f, 1.0f, 0.0f};
        const uint32_t a = deck.add(at(i, 0), up);
        const uint32_t b = deck.add(at(i + 1, 0), up);
        const uint32_t c = deck.add(at(i + 1, ringSize - 1), up);
        const uint32_t d = deck.add(at(i, ringSize - 1), up);
        deck.quad(a, b, c, d);
    }

    // The ends: a fan from the middle of the section, facing out along the keel. Its centre
    // sits on the waterline, so the fan splits into the two colours along it.
    const auto closeEnd = [&](std::size_t i, bool bow, bool torn) {
        const HullSection& s = look.sections[i];
        const float middle = look.waterline ? std::clamp(*look.waterline, s.keel, s.deck) : (s.keel + s.deck) * 0.5f;
        glm::vec3 centre{0.0f, middle, s.z};
        if (torn) centre.z += (bow ? -0.5f : 0.5f) * look.tear;
        for (int j = 0; j < ringSize; ++j) {
            ShapePiece& piece = torn ? inside : (j + 1 < ringSize && submerged(j) ? below : above);
            const glm::vec3 p = at(i, j), q = at(i, (j + 1) % ringSize);
            if (bow)
                piece.facet(centre, p, q);
            else
                piece.facet(centre, q, p);
        }
    };
    closeEnd(0, false, tornStern);
    closeEnd(count - 1, true, tornBow);

    std::vector<ShapePiece> pieces;
    for (ShapePiece* p : {&below, &above, &deck, &inside})
        if (!p->indices.empty()) pieces.push_back(std::move(*p));
    return pieces;
}

}  // namespace frontend
