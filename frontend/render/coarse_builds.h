#pragma once
#include <cstddef>
#include <iterator>

#include "engine/base/math.h"

namespace frontend {

// An object whose bounding sphere is seen less than so many pixels across is drawn with a
// coarser build: round shapes of at most so many segments (and hulls with fewer points down
// their sides). Each keeps a facet's chord within about a pixel of the true curve, so the
// switch from one to the next does not show, and a software renderer pays for every triangle.
struct CoarseBuild {
    float belowPixels;
    int roundSegments;
};
inline constexpr CoarseBuild kCoarseBuilds[] = {{24.0f, 8}, {8.0f, 5}};
inline constexpr std::size_t kBuilds = 1 + std::size(kCoarseBuilds);  // the full build first

// The segments of build `build` (0 the full one, which keeps the look data's own).
inline int coarseSegments(std::size_t build) { return build == 0 ? 0 : kCoarseBuilds[build - 1].roundSegments; }

// The build for a bounding sphere of `radius` seen from `distance` when a pixel spans
// `pixelAngle` radians.
std::size_t coarseBuildFor(float radius, float pixelAngle, float distance);

// Whether a shape and the parent it is nested in change builds together. Shapes of a similar
// size nested in one another (a funnel's band round its body) must, or where their facets
// differ the inner one shows through the outer: a shape whose bounding sphere lies within
// its parent's and is at least a third as large does, and the pair takes the build of the
// smaller, the coarser of the two. Small things on a large shape (people on a deck) do not.
bool switchesWithParent(float radius, const glm::vec3& centre, float parentRadius, const glm::vec3& parentCentre);

}  // namespace frontend
