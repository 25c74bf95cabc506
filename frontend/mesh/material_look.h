#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/math.h"

namespace frontend {

// How a material shades, read from its look data:
//
//   "color":        [r, g, b] or [r, g, b, a]; bytes 0-255, or 0-1 when no channel is above 1
//   "emission":     [r, g, b] added light (0-1, more glows harder), or one number that
//                   scales the colour
//   "transparency": 0 (opaque) to 1 (gone), the starting value of the "_Transparency" fade
//   "transparent":  true to draw blended even at full alpha (glass, water)
struct MaterialLook {
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    glm::vec3 emission{0.0f};
    float transparency = 0.0f;
    bool transparent = false;
    // A lamp's glow, as many times its own size across (0: none), and whether it crackles
    // like a shorting light.
    float halo = 0.0f;
    bool flicker = false;
    // Set when the look data was missing or unreadable and the warning colour is shown.
    bool fallback = false;

    // The colour's alpha. `ownTransparency` is the object's own "_Transparency" (0 opaque,
    // 1 gone) when it has set one; it replaces `transparency`, which is only where that float
    // starts, so a fade that begins at the material's value does not count it twice.
    float alpha(std::optional<float> ownTransparency = std::nullopt) const;
};

// The colour unknown looks are drawn in, loud enough that nobody mistakes it for art, and
// glowing so that it stays loud in the dark.
inline constexpr glm::vec4 kMissingLookColor{1.0f, 0.0f, 0.85f, 1.0f};
inline constexpr glm::vec3 kMissingLookGlow{0.6f, 0.0f, 0.5f};

// Reads look data; `data` may be null. Whatever cannot be read is described in `problem`
// (empty when all is well) and left at its default, or the whole look falls back to the
// warning colour when there is nothing to read.
MaterialLook readMaterialLook(const nlohmann::json* data, std::string& problem);

// An "[r, g, b(, a)]" colour as 0-1 floats (bytes when a channel is above 1). False when the
// value is not a list of 3 or 4 numbers.
bool readColor(const nlohmann::json& value, glm::vec4& out);

}  // namespace frontend
