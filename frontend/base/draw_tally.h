#pragma once
#include <cstdint>

namespace frontend {

// What one frame asked of the GPU: the figures `play --stats` reports per frame.
struct DrawTally {
    uint64_t calls = 0;
    uint64_t triangles = 0;
    // Of the calls, the open sea's: one a run of its cells of one kind, so as many as the
    // sun's path, the foam and the view cut it into, which changes from frame to frame.
    uint64_t seaCalls = 0;

    void add(uint64_t triangleCount) {
        ++calls;
        triangles += triangleCount;
    }
    void addSea(uint64_t triangleCount) {
        add(triangleCount);
        ++seaCalls;
    }
    DrawTally& operator+=(const DrawTally& other) {
        calls += other.calls;
        triangles += other.triangles;
        seaCalls += other.seaCalls;
        return *this;
    }
};

}  // namespace frontend
