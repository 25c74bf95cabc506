#pragma once
#include <cstdint>

namespace frontend {

// What one frame asked of the GPU: the figures `play --stats` reports per frame.
struct DrawTally {
    uint64_t calls = 0;
    uint64_t triangles = 0;

    void add(uint64_t triangleCount) {
        ++calls;
        triangles += triangleCount;
    }
    DrawTally& operator+=(const DrawTally& other) {
        calls += other.calls;
        triangles += other.triangles;
        return *this;
    }
};

}  // namespace frontend
