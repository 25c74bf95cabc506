// People pacing the decks and drifting in the water: moveforward and peopleinwater.
#include <string>

#include <gtest/gtest.h>

#include "engine/world/game_object.h"
#include "menus/vocabulary.h"
#include "sinking/Splash.h"
#include "sinking/moveforward.h"
#include "sinking/peopleinwater.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

// One person in a world of its own, turned so that its own axes are not the world's.
struct Walker {
    // The person is left asleep here, so a test can set the script's fields before it calls
    // wake().
    explicit Walker(engine::AppConfig config = {}) : w(config, registerGameComponents), person(w.object("Person")) {
        person.setRotation(engine::eulerDegrees({0.0f, 30.0f, 0.0f}));
        walk = &person.addComponent<moveforward>();
        sea.setTag(tags::SeaSurface);
    }
    void wake() { w.wake(person); }
    // Declared first because members are initialised in declaration order and the person and the
    // sea are both made from this world.
    TestWorld w;
    engine::GameObject& person;
    engine::GameObject& sea = w.object("Sea");
    moveforward* walk;
};

// Whether the person faces the other way from where it started (yaw 30 vs 210).
bool turnedAbout(const engine::GameObject& o) { return glm::dot(o.forward(), glm::vec3(0.5f, 0.0f, 0.866f)) < 0.0f; }

TEST(MoveforwardTest, TurnsAboutWhenItsTimerRunsOut) {
    struct Case {
        const char* what;
        float timerss2, turntime;
        bool turned[4];  // after each of the first four steps
    };
    // A step lasts 0.02 s. From 0.05 the timer reads 0.03, 0.01, then -0.01, hence the turn in the
    // third step. A turn time of 1 then lasts 50 steps, so the person stays turned for the rest of
    // the four; a turn time of 0 flips it back in the next step.
    const Case cases[] = {
        {"a timer left at 0 turns in the very first step", 0.0f, 1.0f, {true, true, true, true}},
        {"a turn time of 0 turns in every step", 0.0f, 0.0f, {true, false, true, false}},
        {"a timer of 0.05 runs out in the third step", 0.05f, 1.0f, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker p;
        p.walk->timerss2 = c.timerss2;
        p.walk->turntime = c.turntime;
        p.wake();
        for (int i = 0; i < 4; ++i) {
            steps(p.w, 1);
            EXPECT_EQ(turnedAbout(p.person), c.turned[i]) << "step " << i + 1;
        }
        EXPECT_NEAR(p.person.up().y, 1.0f, 1e-5f);  // about its own up axis only
    }
}

TEST(MoveforwardTest, WalksAlongItsOwnRightAxisAtSpeedsBetweenTheBoundsInEitherOrder) {
    for (const auto& [low, high] : {std::pair{1.0f, 3.0f}, std::pair{3.0f, 1.0f}}) {
        SCOPED_TRACE(std::to_string(low) + " to " + std::to_string(high));
        Walker p;
        p.walk->people = true;
        p.walk->Speed = low;
        p.walk->Speed2 = high;
        // Far longer than the 4 s walked below, so no turn happens and the right axis read once
        // stays valid for every step.
        p.walk->timerss2 = 100.0f;
        p.wake();
        const engine::Vec3 right = p.person.right();
        float slowest = 1e9f, fastest = 0.0f;
        for (int i = 0; i < 200; ++i) {
            const engine::Vec3 before = p.person.position();
            steps(p.w, 1);
            const engine::Vec3 moved = p.person.position() - before;
            const float speed = glm::length(moved) / kStep;
            EXPECT_NEAR(glm::dot(glm::normalize(moved), right), 1.0f, 1e-4f);
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
        }
        // A new speed every step, spread over the range.
        EXPECT_GE(slowest, 1.0f - 1e-3f);
        EXPECT_LE(fastest, 3.0f + 1e-3f);
        // Both outer tenths of the range from 1 to 3 must be reached within 200 steps; a constant
        // speed or a narrower spread fails here.
        EXPECT_LT(slowest, 1.2f);
        EXPECT_GT(fastest, 2.8f);
    }
}

TEST(MoveforwardTest, PacesBackAndForthAndStandsStillWithoutPeople) {
    Walker p;
    p.walk->people = true;
    // Equal bounds pin the speed to 1, so each leg is equally long and the way back cancels the
    // way out.
    p.walk->Speed = p.walk->Speed2 = 1.0f;
    p.walk->timerss2 = p.walk->turntime = 1.0f;
    p.wake();
    const engine::Vec3 start = p.person.position();
    p.w.seconds(4.0, kStepFps);  // out a second, back, out, back
    // At 0.02 per step this allows the legs to differ by a few steps, but not by a missed turn.
    EXPECT_LT(glm::distance(p.person.position(), start), 0.1f);

    p.walk->people = false;
    const engine::Vec3 at = p.person.position();
    p.w.seconds(2.5, kStepFps);
    EXPECT_EQ(p.person.position(), at);
}

TEST(MoveforwardTest, ThePersonGoesOneSecondAfterItsFirstSeaContactOrSoonerWithASplash) {
    for (const bool splashes : {false, true}) {
        SCOPED_TRACE(splashes ? "with a splash" : "alone");
        Walker p;
        if (splashes) p.person.addComponent<Splash>().Water1 = {};  // warns, still goes at 0.1
        p.wake();
        const engine::ObjectRef ref(&p.person);
        const double t0 = p.w.app().time().now;
        p.walk->onTriggerEnter(p.sea);
        if (splashes) p.person.getComponent<Splash>()->onTriggerEnter(p.sea);
        p.w.seconds(0.5, kStepFps);
        // With a splash the person is already gone by now and the script with it, so the reference
        // must be tested first. Alone, a removal restarted by this second contact would come at
        // 1.5 s instead of 1.
        if (ref) p.walk->onTriggerEnter(p.sea);  // asks again: the earlier removal stands
        p.w.seconds(2.0, kStepFps);
        const std::vector<double> gone = traceTimes(p.w, "\"ev\":\"destroy\",\"obj\":\"Person\"");
        // Stops the test unless there is exactly one removal, since the first entry is read next.
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_NEAR(gone[0] - t0, splashes ? 0.1 : 1.0, kStep + kTraceSlack);
    }
}

TEST(PeopleinwaterTest, DriftsAFixedDistancePerStepAndTurnsAtARatePerSecond) {
    // Two step lengths tell the rules apart: 500 steps of 0.02 s drift 0.2 and 1000 steps of 0.01
    // s drift 0.4, while the turn is 0.3 degrees in both.
    for (const float step : {0.02f, 0.01f}) {
        SCOPED_TRACE(step);
        engine::AppConfig config;
        config.fixedStep = step;
        TestWorld w(config, registerGameComponents);
        engine::GameObject& swimmer = w.object("Swimmer");
        swimmer.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));
        swimmer.addComponent<peopleinwater>();
        w.wake(swimmer);
        const engine::Vec3 right = swimmer.right();
        // The added half rounds to the nearest count, as a quotient just below 1000 would
        // otherwise be cut to 999.
        const int n = static_cast<int>(10.0f / step + 0.5f);  // ten game seconds
        // One frame per physics step, so n counts both.
        w.frames(n, 1.0 / step);
        const engine::Vec3 moved = swimmer.position();
        EXPECT_NEAR(glm::length(moved), 0.0004f * n, 1e-5f);
        // The starting axis will do: a turn of 0.3 degrees changes the dot product by only about
        // 0.00001.
        EXPECT_NEAR(glm::dot(glm::normalize(moved), right), 1.0f, 1e-4f);
        // 0.3 degrees about its own down axis: a little to the left, seen from above.
        EXPECT_NEAR(engine::toEulerDegrees(swimmer.rotation()).y, 90.0f - 0.3f, 1e-3f);
    }
}

}  // namespace
}  // namespace valdora
