// Rotation helpers and moves in an object's own axes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/world/game_object.h"
#include "engine/world/turn_memo.h"
#include "support/test_world.h"

namespace {

using engine::kForward;
using engine::kRight;
using engine::kUp;
using engine::Quat;
using engine::Vec3;

void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_LT(glm::distance(actual, expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

// Two quaternions are the same rotation when they turn the axes alike (q and -q included).
void expectSameRotation(const Quat& actual, const Quat& expected, float tolerance = 1e-5f) {
    expectNear(actual * kForward, expected * kForward, tolerance);
    expectNear(actual * kUp, expected * kUp, tolerance);
}

TEST(Math, LookRotationFacesTheDirectionWithoutRoll) {
    const std::vector<Vec3> forwards = {{0, 0, 1}, {1, 0, 0},     {0, 0, -1},         {-1, 0, 0},
                                        {1, 1, 1}, {-3, 0.5f, 2}, {0.2f, -0.9f, 0.1f}};
    for (const Vec3& f : forwards) {
        SCOPED_TRACE(testing::Message() << f.x << ", " << f.y << ", " << f.z);
        const Quat q = engine::lookRotation(f);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expectNear(q * kForward, glm::normalize(f));
        EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f);  // level right axis: no roll
        EXPECT_GT((q * kUp).y, 0.0f);
    }
    expectSameRotation(engine::lookRotation({0, 0, 1}), Quat{1, 0, 0, 0});
    expectSameRotation(engine::lookRotation({4, 0, 0}), engine::eulerDegrees({0, 90, 0}));
    expectSameRotation(engine::lookRotation({0, 0, -2}), engine::eulerDegrees({0, 180, 0}));
}

TEST(Math, LookRotationHonoursAnotherUpAndSurvivesDegenerateDirections) {
    const Quat sideways = engine::lookRotation(kForward, kRight);
    expectNear(sideways * kForward, kForward);
    expectNear(sideways * kUp, kRight);

    for (const Vec3& f : {Vec3{0, 1, 0}, Vec3{0, -5, 0}}) {
        const Quat q = engine::lookRotation(f);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        expectNear(q * kForward, glm::normalize(f));
    }
    expectSameRotation(engine::lookRotation({0, 0, 0}), Quat{1, 0, 0, 0});
}

TEST(Math, NlerpHitsItsEndsClampsAndTakesTheShortWay) {
    const Quat from{1, 0, 0, 0};
    const Quat quarter = engine::angleAxisDegrees(90, kUp);
    expectSameRotation(engine::nlerp(from, quarter, 0.0f), from);
    expectSameRotation(engine::nlerp(from, quarter, 1.0f), quarter);
    expectSameRotation(engine::nlerp(from, quarter, 0.5f), engine::angleAxisDegrees(45, kUp));
    expectSameRotation(engine::nlerp(from, quarter, -1.0f), from);
    expectSameRotation(engine::nlerp(from, quarter, 2.0f), quarter);
    for (float t : {0.1f, 0.3f, 0.7f, 0.9f}) EXPECT_NEAR(glm::length(engine::nlerp(from, quarter, t)), 1.0f, 1e-5f);

    // 350 degrees one way is 10 the other: halfway is -5, not 175.
    expectSameRotation(engine::nlerp(from, engine::angleAxisDegrees(350, kUp), 0.5f),
                       engine::angleAxisDegrees(-5, kUp));
    // q and -q are one rotation; blending them must not collapse to nothing.
    expectSameRotation(engine::nlerp(quarter, -quarter, 0.5f), quarter);
}

TEST(Math, EulerAnglesTurnRollThenPitchThenYawAndReadBack) {
    expectNear(engine::eulerDegrees({0, 90, 0}) * kForward, kRight);
    expectNear(engine::eulerDegrees({90, 0, 0}) * kForward, -kUp);
    expectNear(engine::eulerDegrees({0, 0, 90}) * kUp, -kRight);
    expectNear(engine::eulerDegrees({0, 90, 90}) * kUp, kForward);

    const std::vector<Vec3> angles = {{10, 20, 30}, {-45, 170, -90}, {89, 0, 0},
                                      {90, 30, 0},  {-90, 0, 45},    {0, -120, 5}};
    for (const Vec3& a : angles) {
        SCOPED_TRACE(testing::Message() << a.x << ", " << a.y << ", " << a.z);
        const Quat q = engine::eulerDegrees(a);
        expectSameRotation(engine::eulerDegrees(engine::toEulerDegrees(q)), q, 1e-3f);
    }
}

TEST(Math, OwnAxisMovesFollowTheObjectWhateverItsParent) {
    testing_support::TestWorld w;
    engine::GameObject& ship = w.object("Ship");
    ship.setLocalPosition({5, 0, 0});
    ship.setLocalRotation(engine::eulerDegrees({0, 90, 0}));
    ship.setLocalScale({2, 2, 2});
    engine::GameObject& davit = w.object("Davit", &ship);
    davit.setLocalPosition({1, 0, 0});
    davit.setLocalRotation(engine::eulerDegrees({30, 0, 0}));

    // A displacement in own axes is not stretched by the parent's scale.
    const Vec3 before = davit.position();
    davit.translateOwn({0, 0, 3});
    expectNear(davit.position() - before, davit.forward() * 3.0f);

    // Turning about the own up axis keeps that axis and swings forward towards right.
    const Vec3 up = davit.up();
    const Vec3 right = davit.right();
    davit.rotateOwn(kUp, 90);
    expectNear(davit.up(), up);
    expectNear(davit.forward(), right);
    // A positive turn about the own right axis pitches the nose down.
    const Vec3 upNow = davit.up();
    davit.rotateOwn(kRight, 90);
    expectNear(davit.forward(), -upNow);

    // A root turned to face +X moves along +X.
    engine::GameObject& liner = w.object("Liner");
    liner.setRotation(engine::eulerDegrees({0, 90, 0}));
    liner.translateOwn({0, 0, 1});
    expectNear(liner.position(), {1, 0, 0});
}

// The move is worked out in the parent's frame; however that frame is stretched or turned,
// and however deep it sits, the world sees a move of the given length along the own axis.
TEST(Math, OwnAxisMovesKeepTheirLengthUnderStretchedParents) {
    const Vec3 scales[] = {{1, 1, 1}, {2, 0.5f, 3}, {0.25f, 4, 1}, {-1, 2, 1}};
    for (const Vec3& scale : scales) {
        SCOPED_TRACE(testing::Message() << scale.x << " " << scale.y << " " << scale.z);
        testing_support::TestWorld w;
        engine::GameObject& ship = w.object("Ship");
        ship.setLocalPosition({5, 1, -2});
        ship.setLocalRotation(engine::eulerDegrees({0, 35, 0}));
        engine::GameObject& hull = w.object("Hull", &ship);
        hull.setLocalRotation(engine::eulerDegrees({10, -20, 5}));
        hull.setLocalScale(scale);
        engine::GameObject& walker = w.object("Walker", &hull);
        walker.setLocalPosition({1, 2, 3});
        walker.setLocalRotation(engine::eulerDegrees({0, 90, 15}));
        for (const Vec3& step : {Vec3{0.7f, 0, 0}, Vec3{0, -0.3f, 1.1f}}) {
            const Vec3 before = walker.position();
            walker.translateOwn(step);
            expectNear(walker.position() - before, walker.rotation() * step);
        }
    }
    // Along an axis scaled to nothing there is no room: the object sits on the parent's origin
    // there, as setPosition would put it.
    testing_support::TestWorld w;
    engine::GameObject& flat = w.object("Flat");
    flat.setLocalScale({1, 0, 1});
    engine::GameObject& rider = w.object("Rider", &flat);
    rider.setLocalPosition({1, 2, 3});
    rider.translateOwn({1, 1, 1});
    EXPECT_EQ(rider.localPosition(), Vec3(2, 0, 4));
}

// The memo must hand back a fresh turn whenever the angle or the axis differs, however
// slightly, and otherwise leave the object exactly where rotateOwn would.
TEST(Math, ATurnMemoTurnsBitForBitAsRotateOwnDoes) {
    testing_support::TestWorld w;
    engine::GameObject& memoed = w.object("Memoed");
    engine::GameObject& plain = w.object("Plain");
    for (engine::GameObject* o : {&memoed, &plain}) o->setLocalRotation(engine::eulerDegrees({10, 20, 30}));
    struct Turn {
        Vec3 axis;
        float degrees;
    };
    const float nudged = std::nextafter(0.024f, 1.0f);
    const Turn turns[] = {
        {kUp, 0.024f},  {kUp, 0.024f},   {kUp, nudged},  {kUp, 0.024f},      {kRight, 0.024f},
        {kRight, 0.0f}, {kRight, -0.0f}, {kRight, 0.0f}, {Vec3(0.0f), 5.0f}, {kForward, 360.0f},
    };
    engine::TurnMemo memo;
    int step = 0;
    for (const Turn& t : turns) {
        SCOPED_TRACE(step++);
        memo.rotateOwn(memoed, t.axis, t.degrees);
        plain.rotateOwn(t.axis, t.degrees);
        const Quat a = memoed.localRotation(), b = plain.localRotation();
        EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
    }
}

// The physics writes a body's placement back in one call; it must leave the object placed bit
// for bit as the two separate calls would, at the root and under a turned, stretched parent
// that sits in a turned frame itself and was just moved.
TEST(Math, PlacingAtOnceMatchesPositionThenRotation) {
    testing_support::TestWorld w;
    engine::GameObject& fleet = w.object("Fleet");
    fleet.setLocalRotation(engine::eulerDegrees({0, -70, 0}));
    engine::GameObject& ship = w.object("Ship", &fleet);
    ship.setLocalPosition({5, 1, -2});
    ship.setLocalRotation(engine::eulerDegrees({10, 35, -5}));
    ship.setLocalScale({2, 0.5f, 3});
    const Vec3 pos{3.25f, -1.5f, 7.0f};
    const Quat rot = engine::eulerDegrees({-20, 50, 12});
    for (engine::GameObject* parent : {static_cast<engine::GameObject*>(nullptr), &ship}) {
        SCOPED_TRACE(parent ? "under a parent" : "at the root");
        engine::GameObject& once = w.object("Once", parent);
        engine::GameObject& twice = w.object("Twice", parent);
        ship.setLocalPosition({5, 1, -1});  // the parent's placement is not yet worked out
        once.setPlacement(pos, rot);
        twice.setPosition(pos);
        twice.setRotation(rot);
        const Vec3 pa = once.localPosition(), pb = twice.localPosition();
        const Quat ra = once.localRotation(), rb = twice.localRotation();
        EXPECT_EQ(0, std::memcmp(&pa, &pb, sizeof pa));
        EXPECT_EQ(0, std::memcmp(&ra, &rb, sizeof ra));
        const Vec3 wa = once.position(), wb = twice.position();
        EXPECT_EQ(0, std::memcmp(&wa, &wb, sizeof wa));
    }
}

}  // namespace
