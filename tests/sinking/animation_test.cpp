// The keyframed animation component as level data and the timeline use it.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/world/animation.h"
#include "engine/world/game_object.h"
#include "sinking/Fanrotate.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

bool sameRotation(const engine::Quat& a, const engine::Quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

struct Animated {
    explicit Animated(engine::AppConfig config = {})
        : w(config, registerGameComponents), ship(w.object("MoveAll")), hull(w.object("hull", &ship)) {
        ship.setPosition({100.0f, 0.0f, 0.0f});
        anim = &hull.addComponent<engine::Animation>();
        anim->times = {0.0f, 1.0f, 3.0f};
        anim->positions = {{0, 0, 0}, {0, -2, 0}, {0, -2, 4}};
        anim->rotations = {{0, 0, 0}, {0, 0, 90}, {0, 0, 360}};
        anim->setEnabled(false);  // as the level data leaves it for the timeline
        hull.setLocalPosition({5.0f, 5.0f, 5.0f});
        w.wake(ship);
    }
    TestWorld w;
    engine::GameObject& ship;
    engine::GameObject& hull;
    engine::Animation* anim;
};

TEST(AnimationTest, DisabledItLeavesTheObjectAlone) {
    Animated a;
    a.w.frames(120);
    EXPECT_EQ(a.hull.localPosition(), engine::Vec3(5.0f));
}

TEST(AnimationTest, EnabledItPlaysItsLocalKeysFromTheStart) {
    Animated a;
    a.w.frames(30);
    a.anim->setEnabled(true);
    EXPECT_EQ(a.hull.localPosition(), engine::Vec3(0.0f));  // the first key at once
    struct Sample {
        int frames;  // since enabling, at 60 per second
        engine::Vec3 position;
        engine::Vec3 euler;
    };
    const Sample samples[] = {
        {30, {0, -1, 0}, {0, 0, 45}},    // half way to the second key
        {60, {0, -2, 0}, {0, 0, 90}},    // on it
        {120, {0, -2, 2}, {0, 0, 225}},  // Euler angles interpolate: 90 -> 360 passes 225
        {180, {0, -2, 4}, {0, 0, 360}},  // the last key
        {600, {0, -2, 4}, {0, 0, 360}},  // held without loop
    };
    int played = 0;
    for (const Sample& s : samples) {
        a.w.frames(s.frames - played);
        played = s.frames;
        SCOPED_TRACE("frame " + std::to_string(s.frames));
        EXPECT_NEAR(glm::distance(a.hull.localPosition(), s.position), 0.0f, 1e-4f);
        EXPECT_TRUE(sameRotation(a.hull.localRotation(), engine::eulerDegrees(s.euler)));
    }
    // Keys are local: the carrier's placement adds to them.
    EXPECT_NEAR(glm::distance(a.hull.position(), engine::Vec3(100, -2, 4)), 0.0f, 1e-4f);
}

TEST(AnimationTest, LoopingWrapsAndReenablingRestarts) {
    Animated a;
    a.anim->loop = true;
    a.anim->setEnabled(true);
    a.w.frames(180 + 30);  // one whole clip of 3 s and half a second
    EXPECT_NEAR(glm::distance(a.hull.localPosition(), engine::Vec3(0, -1, 0)), 0.0f, 1e-4f);

    a.anim->setEnabled(false);
    a.w.frames(20);
    EXPECT_NEAR(glm::distance(a.hull.localPosition(), engine::Vec3(0, -1, 0)), 0.0f, 1e-4f);
    a.anim->setEnabled(true);
    EXPECT_EQ(a.anim->elapsed(), 0.0);
    a.w.frames(60);
    EXPECT_NEAR(glm::distance(a.hull.localPosition(), engine::Vec3(0, -2, 0)), 0.0f, 1e-4f);
}

// An additive clip on an object that a script also turns: both turns show, and the clip's
// first key does not snap the object anywhere.
TEST(AnimationTest, AdditiveClipAddsItsChangesToWhatScriptsDo) {
    Animated a;
    a.anim->additive = true;
    a.anim->positions.clear();
    a.anim->rotations = {{0, 0, 0}, {30, 0, 0}, {45, 0, 0}};
    auto& propeller = a.hull.addComponent<Fanrotate>();
    propeller.Propella = true;
    propeller.turnspeed = 10.0f;  // degrees per game second about the own right axis
    a.w.wake(a.hull);
    a.anim->setEnabled(true);
    EXPECT_TRUE(sameRotation(a.hull.localRotation(), engine::Quat(1, 0, 0, 0)));
    a.w.frames(240);  // 4 s: the whole clip, and 200 physics steps of the script
    EXPECT_TRUE(sameRotation(a.hull.localRotation(), engine::eulerDegrees({45.0f + 40.0f, 0, 0})))
        << engine::toEulerDegrees(a.hull.localRotation()).x;

    // Moves go along the object's own axes and start from where it stands.
    Animated b;
    b.anim->additive = true;
    b.anim->rotations.clear();
    b.hull.setLocalRotation(engine::eulerDegrees({0, 90, 0}));
    b.anim->setEnabled(true);
    EXPECT_EQ(b.hull.localPosition(), engine::Vec3(5.0f));
    b.w.frames(240);
    EXPECT_NEAR(glm::distance(b.hull.localPosition(), engine::Vec3(9, 3, 5)), 0.0f, 1e-4f);
}

TEST(AnimationTest, UnplayableKeysAreReportedOnceAndLeaveTheObjectAlone) {
    struct Case {
        const char* name;
        std::vector<float> times;
        std::vector<engine::Vec3> positions;
        const char* message;
    };
    const Case cases[] = {
        {"too few positions", {0.0f, 1.0f, 2.0f}, {{0, 1, 0}, {0, 2, 0}}, "2 \"positions\" for 3 \"times\""},
        {"times going back", {0.0f, 2.0f, 1.0f}, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}, "ascending order (key 2)"},
        {"keys without times", {}, {{0, 1, 0}}, "no \"times\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream log;
        engine::AppConfig config;
        config.log = &log;
        Animated a(config);
        a.anim->times = c.times;
        a.anim->positions = c.positions;
        a.anim->rotations.clear();
        a.anim->setEnabled(true);
        a.w.frames(60);
        EXPECT_EQ(a.hull.localPosition(), engine::Vec3(5.0f));
        const std::string text = log.str();
        EXPECT_NE(text.find("Animation on MoveAll/hull"), std::string::npos) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_EQ(text.find("Animation on", text.find("Animation on") + 1), std::string::npos) << "reported twice";
    }
}

}  // namespace
}  // namespace valdora
