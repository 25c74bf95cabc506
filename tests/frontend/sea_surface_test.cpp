// The sea is drawn only in the cells of its disc the camera can see: what lies behind a
// level camera is left out, and so is the sea just under it, which lies below its view;
// nothing under a camera looking down is.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/render/sea_surface.h"

namespace {

using frontend::SeaSurface;

int sectorAt(float degrees) { return int(degrees / 360.0f * SeaSurface::kSectors) % SeaSurface::kSectors; }

// The band of rings that holds a distance from the disc's centre.
int bandAt(float distance, float radius) {
    int ring = 0;
    while (ring + 1 < SeaSurface::kBands * SeaSurface::kRingsPerBand &&
           SeaSurface::ringRadius(ring + 1, radius) < distance)
        ++ring;
    return ring / SeaSurface::kRingsPerBand;
}

TEST(SeaSurfaceTest, OnlyTheSectorsInViewAreDrawn) {
    const glm::mat4 lens = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 2000.0f);
    const glm::vec3 eye{10.0f, 12.0f, -40.0f};
    const glm::vec3 centre{eye.x, -0.4f, eye.z};
    struct Case {
        const char* view;
        glm::vec3 lookingAt;
        // Points on the sea, as a direction in degrees from +x toward +z and a distance.
        std::vector<glm::vec2> seen, unseen;
    };
    // A level eye 12 above the sea with a vertical view of 60 degrees first sees the sea
    // about 21 ahead.
    const std::vector<Case> cases = {
        {"level, toward +z",
         eye + glm::vec3(0.0f, 0.0f, 1.0f),
         {{90, 30}, {70, 500}, {110, 1500}, {90, 22}},
         {{270, 30}, {225, 500}, {315, 1500}, {90, 1}, {90, 6}}},
        {"level, toward -x",
         eye + glm::vec3(-1.0f, 0.0f, 0.0f),
         {{180, 40}, {200, 300}, {160, 900}},
         {{0, 40}, {45, 300}, {315, 900}, {180, 2}}},
        {"straight down", eye + glm::vec3(0.0f, -1.0f, 0.001f), {{0, 1}, {90, 3}, {180, 5}, {270, 1}}, {}},
    };
    const float radius = 1980.0f;
    for (const Case& c : cases) {
        const glm::mat4 viewProjection = lens * glm::lookAt(eye, c.lookingAt, glm::vec3(0.0f, 1.0f, 0.0f));
        const std::vector<bool> shown = SeaSurface::cellsInView(viewProjection, centre, radius);
        const auto cell = [&](glm::vec2 p) {
            return std::size_t(bandAt(p.y, radius) * SeaSurface::kSectors + sectorAt(p.x));
        };
        for (glm::vec2 p : c.seen) EXPECT_TRUE(shown[cell(p)]) << c.view << ": " << p.x << " deg, " << p.y << " out";
        for (glm::vec2 p : c.unseen) EXPECT_FALSE(shown[cell(p)]) << c.view << ": " << p.x << " deg, " << p.y << " out";
    }
}

}  // namespace
