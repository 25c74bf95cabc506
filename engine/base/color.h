#pragma once
#include <cstdint>

namespace engine {

// 8-bit RGBA, as on-screen images take it.
struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Color&) const = default;
};

}  // namespace engine
