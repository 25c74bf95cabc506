#pragma once
#include <optional>
#include <string>
#include <vector>

#include "frontend/mesh/shape_piece.h"

namespace frontend {

// A cross-section of a hull at one station along its length (+Z ahead): half its beam at
// the deck, the heights of keel and deck edge, and how full the section is (1 a V, 2 round
// bilges, 4 and more a nearly square midship section).
struct HullSection {
    float z = 0.0f;
    float halfWidth = 1.0f;
    float keel = -1.0f;
    float deck = 1.0f;
    float fullness = 2.0f;
};

struct HullLook {
    std::vector<HullSection> sections;  // at least two, z increasing
    std::optional<float> waterline;     // the boot topping: below it the "below" material
    int steps = 8;                      // points down each side, above and below the waterline
    std::string above, below, deck, inside;
    // A hull broken off at its first (stern) or last (bow) section: that end is a jagged
    // tear of up to `tear` units, showing the "inside" material.
    enum class Torn { None, Stern, Bow } torn = Torn::None;
    float tear = 1.0f;
    uint32_t seed = 1;
};

// A hull lofted through its sections: sides smooth from station to station, a flat deck on
// top and closed ends (a transom aft, the stem where the bow section comes to a point).
std::vector<ShapePiece> loftHull(const HullLook& look);

}  // namespace frontend
