// The sea is drawn only in the cells of its disc the camera can see: what lies behind a
// level camera is left out, and so is the sea just under it, which lies below its view;
// nothing under a camera looking down is. The foam round the hull is drawn only in the cells
// it can reach, and in every one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/render/sea_surface.h"
#include "frontend/render/sea_swell.h"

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

// The cell that holds a point of the calm sea, from the disc's centre.
std::size_t cellOf(glm::vec2 offset, float radius) {
    float degrees = glm::degrees(std::atan2(offset.y, offset.x));
    if (degrees < 0.0f) degrees += 360.0f;
    return std::size_t(bandAt(glm::length(offset), radius) * SeaSurface::kSectors + sectorAt(degrees));
}

TEST(SeaSurfaceTest, FoamIsDrawnInTheCellsItReachesAndFewOthers) {
    const float radius = 1980.0f;
    const glm::vec3 centre{10.0f, -0.4f, -40.0f};
    struct Case {
        const char* ship;
        glm::vec2 at;   // the hull's middle, from the disc's centre
        float heading;  // degrees from +z toward +x
        float strength;
        float swell;
        long mostCells;  // of the disc's 512
    };
    const std::vector<Case> cases = {
        {"ahead of the eye, turned", {30.0f, 55.0f}, 30.0f, 0.7f, 1.0f, 24},
        // The three innermost bands lie within the foam all round.
        {"right under the eye", {1.0f, -2.0f}, 100.0f, 1.0f, 1.0f, 250},
        {"far off in a heavy sea", {-400.0f, 250.0f}, 200.0f, 0.4f, 3.0f, 8},
    };
    for (const Case& c : cases) {
        frontend::HullFoam hull;
        hull.centre = glm::vec2(centre.x, centre.z) + c.at;
        hull.forward = {std::sin(glm::radians(c.heading)), std::cos(glm::radians(c.heading))};
        hull.halfSize = {6.0f, 28.0f};
        hull.strength = c.strength;
        const std::vector<bool> foamy = SeaSurface::cellsRoundHull(hull, centre, radius, c.swell);
        // Every point the foam reaches (as far as it ever reaches, at the bow at full speed
        // for this strength) lies in a cell drawn with it.
        const glm::vec2 side{hull.forward.y, -hull.forward.x};
        const float reach = 0.8f + 4.5f * c.strength;
        for (float x = -hull.halfSize.x - reach; x <= hull.halfSize.x + reach; x += 0.5f)
            for (float y = -hull.halfSize.y - reach; y <= hull.halfSize.y + reach; y += 0.5f) {
                const glm::vec2 q = glm::abs(glm::vec2(x, y)) - hull.halfSize;
                const float outside = glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f);
                if (outside >= reach) continue;
                const glm::vec2 point = c.at + side * x + hull.forward * y;
                ASSERT_TRUE(foamy[cellOf(point, radius)]) << c.ship << ": " << x << ", " << y << " from the hull";
            }
        // The rest of the sea goes without: the cells across the disc from the ship, and all
        // but the few round it.
        EXPECT_FALSE(foamy[cellOf(-3.0f * c.at - glm::normalize(c.at) * 100.0f, radius)]) << c.ship;
        EXPECT_LE(std::count(foamy.begin(), foamy.end(), true), c.mostCells) << c.ship;
        // A ship at rest raises no foam.
        hull.strength = 0.0f;
        const std::vector<bool> still = SeaSurface::cellsRoundHull(hull, centre, radius, c.swell);
        EXPECT_EQ(std::count(still.begin(), still.end(), true), 0) << c.ship;
    }
}

// A kind of sea leaves out only what its shader would not show: the heavy swell's dashes on
// a calm sea, where its share is nothing, and the specks once that share alone fades them
// into the sheen.
TEST(SeaSurfaceTest, EachSwellIsDrawnWithTheGlitterItShows) {
    struct Case {
        float swell;
        bool dashes, specks;
    };
    const Case cases[] = {{0.5f, false, true}, {1.0f, false, true}, {1.01f, true, true},
                          {2.0f, true, true},  {3.5f, true, false}, {6.0f, true, false}};
    for (const Case& c : cases)
        for (bool foam : {false, true}) {
            const SeaSurface::Kind kind = SeaSurface::kindFor(c.swell, foam);
            EXPECT_EQ(kind.foam, foam) << c.swell;
            EXPECT_EQ(kind.dashes, c.dashes) << c.swell;
            EXPECT_EQ(kind.specks, c.specks) << c.swell;
        }
    // Across every swell, the shader's own share decides: specks left out only where the
    // sheen has swallowed them (the share at 0.99 or more), dashes only where it is nothing.
    for (float swell = 0.0f; swell < 5.0f; swell += 0.001f) {
        const float heavy = std::clamp((swell - 1.0f) * 0.4f, 0.0f, 1.0f);
        const SeaSurface::Kind kind = SeaSurface::kindFor(swell, false);
        if (!kind.specks) {
            ASSERT_GE(heavy, 0.99f) << swell;
        }
        if (!kind.dashes) {
            ASSERT_EQ(heavy, 0.0f) << swell;
        }
    }
}

// Specks are drawn only where the sun's path can cross the sea: under a low sun ahead, round
// the spot that mirrors it to the eye, and nowhere to the side or behind.
TEST(SeaSurfaceTest, SpecksAreDrawnOnlyAlongTheSunsPath) {
    const float radius = 1980.0f;
    frontend::SeaView view{};
    view.eye = {4.0f, 12.0f, -8.0f};
    view.level = 0.0f;
    view.time = 3.0f;
    view.towardsSun = glm::normalize(glm::vec3(0.0f, 0.15f, 1.0f));
    view.swell = 1.0f;
    const glm::vec3 centre{4.0f, -frontend::SeaSwell::highestCrest(), -8.0f};
    const std::vector<bool> shown(std::size_t(SeaSurface::kBands * SeaSurface::kSectors), true);
    const std::vector<bool> glinting = SeaSurface::cellsOnSunsPath(view, centre, radius, shown);
    // A flat sea mirrors the sun 12 / 0.15 = 80 ahead of the eye.
    const auto cell = [&](float degrees, float out) {
        return std::size_t(bandAt(out, radius) * SeaSurface::kSectors + sectorAt(degrees));
    };
    for (float out : {60.0f, 80.0f, 110.0f}) EXPECT_TRUE(glinting[cell(90.0f, out)]) << out << " ahead";
    for (float degrees : {0.0f, 180.0f, 270.0f})
        for (float out : {10.0f, 80.0f, 400.0f})
            EXPECT_FALSE(glinting[cell(degrees, out)]) << degrees << " deg, " << out << " out";
    EXPECT_LT(std::count(glinting.begin(), glinting.end(), true), 512 / 8);
    // Cells out of view are left alone whatever they hold.
    std::vector<bool> none(shown.size(), false);
    const std::vector<bool> unseen = SeaSurface::cellsOnSunsPath(view, centre, radius, none);
    EXPECT_EQ(std::count(unseen.begin(), unseen.end(), true), 0);
}

}  // namespace
