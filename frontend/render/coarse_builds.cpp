/*
 * Picks a build from a shape's apparent size and decides which nested shapes switch together.
 */
#include "frontend/render/coarse_builds.h"

namespace frontend {

std::size_t coarseBuildFor(float radius, float pixelAngle, float distance) {
    std::size_t build = 0;
    // Counting works because the limits descend: 10 pixels across is under 24 but not 8, giving
    // build 1.
    for (const CoarseBuild& coarse : kCoarseBuilds)
        if (radius < 0.5f * coarse.belowPixels * pixelAngle * distance) ++build;
    return build;
}

bool switchesWithParent(float radius, const glm::vec3& centre, float parentRadius, const glm::vec3& parentCentre) {
    const bool within = glm::distance(centre, parentCentre) + radius <= parentRadius * 1.0001f;
    return within && radius * 3.0f >= parentRadius;
}

}  // namespace frontend
