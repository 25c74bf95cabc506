#pragma once
#include <cstdint>

namespace engine {

// Seeded generator with its own mapping to ranges, so a seed gives the same draws on every
// standard library (std distributions differ between implementations).
class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    // Uniform in [0, n-1]; 0 when n <= 1.
    int index(int n);
    // Uniform over the closed range [a, b] (either order).
    float range(float a, float b);
    // Where the draws have got to: equal for two generators that will draw the same from here.
    uint64_t position() const { return state_ ^ (inc_ << 32 | inc_ >> 32); }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace engine
