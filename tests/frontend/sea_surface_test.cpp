// The sea is drawn only in the sectors of its disc the camera can see: what lies behind a
// level camera is left out, nothing under a camera looking down is.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/sea_surface.h"

namespace {

using frontend::SeaSurface;

int sectorAt(float degrees) {
    return int(degrees / 360.0f * SeaSurface::kSectors) % SeaSurface::kSectors;
}

TEST(SeaSurfaceTest, OnlyTheSectorsInViewAreDrawn) {
    const glm::mat4 lens = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 2000.0f);
    const glm::vec3 eye{10.0f, 12.0f, -40.0f};
    const glm::vec3 centre{eye.x, -0.4f, eye.z};
    struct Case {
        const char* view;
        glm::vec3 lookingAt;
        std::vector<float> seen, unseen;  // directions on the sea, in degrees from +x toward +z
    };
    const std::vector<Case> cases = {
        {"level, toward +z", eye + glm::vec3(0.0f, 0.0f, 1.0f), {90.0f, 70.0f, 110.0f}, {270.0f, 225.0f, 315.0f}},
        {"level, toward -x", eye + glm::vec3(-1.0f, 0.0f, 0.0f), {180.0f, 200.0f, 160.0f}, {0.0f, 45.0f, 315.0f}},
        {"straight down", eye + glm::vec3(0.0f, -1.0f, 0.001f), {0.0f, 90.0f, 180.0f, 270.0f}, {}},
    };
    for (const Case& c : cases) {
        const glm::mat4 viewProjection = lens * glm::lookAt(eye, c.lookingAt, glm::vec3(0.0f, 1.0f, 0.0f));
        const std::vector<bool> shown = SeaSurface::sectorsInView(viewProjection, centre, 1980.0f);
        for (float d : c.seen) EXPECT_TRUE(shown[std::size_t(sectorAt(d))]) << c.view << ": " << d;
        for (float d : c.unseen) EXPECT_FALSE(shown[std::size_t(sectorAt(d))]) << c.view << ": " << d;
    }
}

}  // namespace
