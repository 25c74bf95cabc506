#pragma once
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/base/math.h"

namespace frontend {

// One vertex pair of the wake as drawn: the middle of the trail at a point and how wide and
// how white the foam is there.
struct WakeSection {
    glm::vec2 centre;  // on the sea, world x and z
    glm::vec2 across;  // unit vector across the trail
    float halfWidth;
    float strength;  // 0 (no foam) to 1
};

// The churned water a ship leaves behind it: points dropped along the stern's path, each
// remembering how fast the ship went there. The trail spreads and fades as it ages, so a fast
// ship draws a long white wake and a ship at rest none. Front-end only; the game never reads it.
class WakeTrail {
public:
    struct Settings {
        float spacing = 2.0f;    // world units between points
        float lifetime = 24.0f;  // seconds a point stays visible
        float spread = 0.6f;     // widening in world units per second of age
        float jump = 60.0f;      // a move longer than this in one update starts a new trail
        std::size_t maxPoints = 256;
    };

    WakeTrail() = default;
    explicit WakeTrail(Settings settings) : settings_(settings) {}

    // The stern is at `stern` (world x, z) at game time `now`, moving at `speed` out of a
    // top speed of `topSpeed`; `beam` is the hull's width.
    void update(double now, glm::vec2 stern, float speed, float topSpeed, float beam);
    void clear() { points_.clear(); }

    // Sections from the stern back to the oldest point still visible; empty when there is
    // nothing to draw.
    std::vector<WakeSection> sections(double now) const;

    std::size_t points() const { return points_.size(); }

private:
    struct Point {
        glm::vec2 at;
        double time;
        float strength;
        float beam;
    };
    Settings settings_;
    std::deque<Point> points_;  // oldest first
    Point head_{};              // where the stern is now
    bool hasHead_ = false;
};

}  // namespace frontend
