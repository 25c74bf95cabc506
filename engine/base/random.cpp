#include "engine/base/random.h"

namespace engine {

// PCG32 (XSH RR): small, fast and well distributed.
void Random::reseed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::index(int n) {
    if (n <= 1) return 0;
    // Rejection keeps every index equally likely.
    const uint32_t bound = static_cast<uint32_t>(n);
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint32_t r = next();
        if (r >= threshold) return static_cast<int>(r % bound);
    }
}

float Random::range(float a, float b) {
    // Dividing by 2^32 - 1 lets both ends be drawn.
    const double u = static_cast<double>(next()) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

}  // namespace engine
