// The ship controller's handling: throttle, speed cap, steering and its latch, the all-stop
// order, the time-scale button and what a collision does in each mode. Frames run at 50 Hz
// so that every frame is exactly one physics step of 0.02 game seconds.
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/camera.h"
#include "liner/UserControl.h"
#include "menus/vocabulary.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

constexpr double kStepRate = 50.0;  // frames per second that give one physics step each
// Has to stay 1 / kStepRate: the expected values below multiply rates by it, so changing one
// constant without the other puts the per-step figures off.
constexpr float kD = 0.02f;         // the step duration
constexpr int kControlLayer = 3;

// A ship at sea with a camera looking at the four control objects and two turn targets
// abeam. The ship carries no body unless asked, so its heading and throttle are the
// script's alone.
struct Helm {
    // The layer mask, the turn targets and the body, when asked for, are all in place before the
    // roots are woken at the end, so the script finds them when it starts.
    explicit Helm(bool withBody = false)
        : ship(w.object(names::Valdora)), uc(ship.addComponent<UserControl>()), camera(w.object("Camera")) {
        camera.addComponent<engine::Camera>();
        const char* tagsInRow[] = {tags::Forward, tags::Back, tags::Left, tags::Right};
        // The centres fall at x = -6, -2, 2 and 6. hold() needs each control on screen, so a wider
        // spacing could push the outer ones out of view and fail the tests there.
        float x = -6.0f;
        for (const char* tag : tagsInRow) {
            engine::GameObject& c = w.object(std::string("Control") + tag);
            c.setTag(tag);
            c.setLayer(kControlLayer);
            c.setPosition({x, 0.0f, 10.0f});
            c.addComponent<engine::BoxCollider>().setBox({}, {2.0f, 2.0f, 0.5f});
            controls[tag] = &c;
            x += 4.0f;
        }
        // Ship and targets share y = 0 and z = 50, so facing a target means a yaw of exactly 90
        // degrees to that side. The yaw bounds in the steering tests rest on this.
        ship.setPosition({0.0f, 0.0f, 50.0f});
        targetL = &w.object("TargetL");
        targetL->setPosition({-100.0f, 0.0f, 50.0f});
        targetR = &w.object("TargetR");
        targetR->setPosition({100.0f, 0.0f, 50.0f});
        uc.myTargetL = targetL;
        uc.myTargetR = targetR;
        // 1u << 3 sets the single bit of kControlLayer, so the mask admits the layer of the four
        // control boxes and no other.
        uc.Maskedlayers.bits = 1u << kControlLayer;
        if (withBody) {
            body = &ship.addComponent<engine::RigidBody>();
            body->setUseGravity(false);
            ship.addComponent<engine::BoxCollider>();
        }
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
    }

    // Projects the control's centre to a pixel and leaves the finger down there, so it stays held
    // over the following steps until another pointer call. It returns void because ASSERT_TRUE
    // requires that; a failed assertion leaves only this helper, and the calling test runs on.
    void hold(const char* tag) {
        auto at = camera.getComponent<engine::Camera>()->worldToScreen(controls.at(tag)->position(),
                                                                       w.app().config().screenSize);
        ASSERT_TRUE(at.has_value()) << tag << " is off screen";
        w.app().input().setPointer(true, *at);
    }
    // A finger in the screen's corner, clear of the controls. Unlike release() it still counts as
    // pressed, a difference the stored-ray test depends on.
    void holdNothing() { w.app().input().setPointer(true, {1.0f, 1.0f}); }
    void release() { w.app().input().setPointer(false, {0.0f, 0.0f}); }
    void steps(int n) { w.frames(n, kStepRate); }
    // Heading in degrees about world up, 0 = +Z (ahead at the start), negative toward TargetL.
    float yaw() const {
        // atan2(x, z) measures from +Z instead of +X: forward (0, 0, 1) gives 0, and facing
        // TargetL, forward (-1, 0, 0), gives -90.
        const engine::Vec3 f = ship.forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    std::vector<std::string> sounds(const std::string& clip) const { return w.traceLines("\"clip\":\"" + clip + "\""); }

    // Must stay the first member. Members are initialized in the order of declaration, and the
    // references below are bound to objects that this world creates.
    TestWorld w;
    engine::GameObject& ship;
    UserControl& uc;
    engine::GameObject& camera;
    std::map<std::string, engine::GameObject*> controls;
    engine::GameObject* targetL = nullptr;
    engine::GameObject* targetR = nullptr;
    engine::RigidBody* body = nullptr;
};

// Reads the number behind the first "t": in the line. That key is 4 characters long, and stod
// stops at the first character that cannot belong to the number, so the rest of the line does no
// harm.
double traceTime(const std::string& line) {
    const auto at = line.find("\"t\":");
    return std::stod(line.substr(at + 4));
}

// Thrust ahead is a negative Speed: FORWARD lowers it by Acceleration * 0.02 a step and the decay
// raises it by Deceleration * 0.02. With rates of 60 and 10 that is -1.2 + 0.2 = -1 a step, or -10
// after ten. Above zero the decay works differently and takes the whole Deceleration plus 0.01 in
// one step, so 5 becomes -5.01.
TEST(UserControlThrottle, PressesAndDecayPerStep) {
    struct Case {
        const char* what;
        float speed, acceleration, deceleration, maxSpeed;
        const char* held;  // null: no finger on the screen
        int steps;
        float expected;
    };
    // The floor of -1100 has to hold after both press and decay: -1100 - 20 + 0.2 = -1119.8 must
    // end at -1100, while a floor applied before the decay would leave -1099.8. BACK checks its
    // bound before it adds: -50.1 + 0.6 gives -49.5, and the other nine steps then add nothing.
    const Case cases[] = {
        {"equal rates: FORWARD and the decay cancel", 0, 10, 10, 10, tags::Forward, 5, 0.0f},
        {"FORWARD builds by the rate difference", 0, 60, 10, 10, tags::Forward, 10, -10.0f},
        {"FORWARD ignored at or above MaxSpeed", 12, 10, 10, 10, tags::Forward, 1, 12 - 10 - 0.5f * kD},
        {"a positive throttle loses a whole Deceleration", 5, 10, 10, 10, nullptr, 1, 5 - 10 - 0.5f * kD},
        {"within the decay of 0 it snaps to 0", 0.15f, 10, 10, 10, nullptr, 1, 0.0f},
        {"within the decay of 0 from below", -0.15f, 10, 10, 10, nullptr, 1, 0.0f},
        {"a negative throttle decays toward 0", -100, 10, 10, 10, nullptr, 1, -99.8f},
        {"floor after a press", -1100, 1000, 10, 10, tags::Forward, 1, -1100.0f},
        {"floor on the decay from below", -2000, 10, 10, 10, nullptr, 1, -1100.0f},
        {"floor on the whole-Deceleration case", 1000, 10, 3000, 10, nullptr, 1, -1100.0f},
        {"BACK eases a throttle below -50", -100, 10, 10, 10, tags::Back, 1, -100 + 0.6f + 0.2f},
        {"BACK does nothing at -50", -50, 10, 10, 10, tags::Back, 1, -49.8f},
        {"BACK stops at the bound and never goes positive", -50.1f, 10, 0, 10, tags::Back, 10, -49.5f},
        {"LEFT leaves the throttle alone", -100, 10, 10, 10, tags::Left, 1, -99.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new ship for each case, since throttle and steering state carry over from step to
        // step. The fields are set after the wake and before the first step.
        Helm h;
        h.uc.Speed = c.speed;
        h.uc.Acceleration = c.acceleration;
        h.uc.Deceleration = c.deceleration;
        h.uc.MaxSpeed = c.maxSpeed;
        if (c.held) h.hold(c.held);
        h.steps(c.steps);
        // The tolerance is a tenth of the smallest term in the table, 0.5 * kD = 0.01, so leaving
        // that term out would still fail.
        EXPECT_NEAR(h.uc.Speed, c.expected, 1e-3f);
    }
}

TEST(UserControlThrottle, AllStopSoundsOneSecondAfterTheBrakeAndRearmsAfterThirty) {
    Helm h;
    h.uc.ALLstop.name = "ALLstop";
    h.uc.Speed = -1100.0f;
    h.uc.Deceleration = 0.0f;  // BACK alone moves the throttle: 30 per second, below -50 for 35 s
    h.hold(tags::Back);
    h.steps(1);
    // Read after the step, so this is the game time of the step that saw the press; the delays
    // below count from it.
    const double pressed = h.w.app().time().now;
    // These 1675 steps last 33.5 s: enough for the second sound at about 32 s, but short of the 35
    // s at which the throttle would reach -50. It ends near -94.
    h.steps(50 * 33 + 25);

    const auto plays = h.sounds("ALLstop");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_NEAR(traceTime(plays[0]) - pressed, 1.0, 1e-3);
    // Rearmed 31 s after the press; the next held step starts it again.
    EXPECT_GE(traceTime(plays[1]) - pressed, 32.0 - 1e-3);
    // The order can start again 31 s after the press and sounds 1 s later, hence 32. The held step
    // that restarts it may come one step after the rearming, hence the extra kD.
    EXPECT_LE(traceTime(plays[1]) - pressed, 32.0 + kD + 1e-3);
    // Guards the timing checks: past -50 BACK no longer gives the order, and a missing second
    // sound would then say nothing about the rearming.
    EXPECT_LT(h.uc.Speed, -50.0f);
}

// The bound is exclusive, so exactly -50 starts no order. The 100 steps last 2 s, twice the delay
// before the sound, so an order given at the first step would have shown in the trace.
TEST(UserControlThrottle, BrakingAtOrAboveMinusFiftySoundsNoAllStop) {
    Helm h;
    h.uc.ALLstop.name = "ALLstop";
    h.uc.Speed = -50.0f;
    h.hold(tags::Back);
    h.steps(100);
    EXPECT_TRUE(h.sounds("ALLstop").empty());
}

// A held side adds 0.001 a step and the fade takes 0.0001, which leaves the net 0.0009. The limits
// apply to the result: 100 held steps would add up to 0.09, but the gain ends at 0.05.
TEST(UserControlSteering, GainIsHeldWithinZeroAndFiveHundredths) {
    struct Case {
        const char* what;
        float turnSpeed;
        const char* held;
        int steps;
        float expected;
    };
    const Case cases[] = {
        {"the default 0.1 is cut at once", 0.1f, nullptr, 1, 0.05f},
        {"it fades by 0.0001 a step", 0.02f, nullptr, 10, 0.019f},
        {"and stops at 0", 0.0003f, nullptr, 5, 0.0f},
        {"a held LEFT nets 0.0009 a step", 0.0f, tags::Left, 10, 0.009f},
        {"a held RIGHT the same", 0.0f, tags::Right, 10, 0.009f},
        {"held long it stays at 0.05", 0.0f, tags::Left, 100, 0.05f},
        {"FORWARD does not touch it", 0.02f, tags::Forward, 10, 0.019f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Helm h;
        h.uc.turnSpeed = c.turnSpeed;
        if (c.held) h.hold(c.held);
        h.steps(c.steps);
        EXPECT_NEAR(h.uc.turnSpeed, c.expected, 1e-6f);
    }
}

// In one held step the ship turns first by the gain just raised, 0.05 + 0.001 = 0.051, and then
// through the latch by the gain after fade and clamp, 0.05. turnSpeedslow is zeroed so that it
// adds nothing to the second turn.
TEST(UserControlSteering, APressTurnsTwiceAndThePressTurnUsesTheUnclampedGain) {
    Helm h;
    h.uc.turnSpeed = 0.05f;
    h.uc.turnSpeedslow = 0.0f;
    const engine::Quat start = h.ship.rotation();
    const engine::Quat look = engine::lookRotation(h.targetL->position() - h.ship.position(), engine::kUp);
    auto afterStep = [&](float pressGain) {
        return engine::nlerp(engine::nlerp(start, look, kD * pressGain), look, kD * 0.05f);
    };
    h.hold(tags::Left);
    h.steps(1);

    // conjugate(a) * b is the rotation leading from a to b, so its angle is the gap between the
    // two headings.
    auto degreesApart = [](const engine::Quat& a, const engine::Quat& b) {
        return glm::degrees(glm::angle(glm::normalize(glm::conjugate(a) * b)));
    };
    const float offRight = degreesApart(h.ship.rotation(), afterStep(0.051f));
    const float offClamped = degreesApart(h.ship.rotation(), afterStep(0.05f));
    // A gain of 0.05 in place of 0.051 changes the blend by 0.02 * 0.001 = 0.00002, which is about
    // 0.0016 degrees on this 90 degree turn. The bounds of 0.0002 and 0.001 must stay on either
    // side of a clear gap below that figure, or the test no longer tells the two orders apart.
    EXPECT_LT(offRight, 2e-4f);
    EXPECT_GT(offClamped, 1e-3f);  // what a gain clamped before the press turn would give
    EXPECT_LT(h.yaw(), 0.0f);
}

TEST(UserControlSteering, TheLatchKeepsTurningAfterTheFingerLiftsUntilTheOtherSideIsPressed) {
    Helm h;
    h.hold(tags::Left);
    h.steps(1);
    h.release();
    // The first step leaves the gain at 0.05 at most, and a fade of 0.0001 a step needs 500 steps
    // to use that up.
    h.steps(600);  // long enough for the gain to fade to 0
    ASSERT_EQ(h.uc.turnSpeed, 0.0f);
    const float fadedYaw = h.yaw();
    EXPECT_LT(fadedYaw, -1.0f);
    h.steps(100);
    EXPECT_LT(h.yaw(), fadedYaw - 0.5f);  // turnSpeedslow still turns it, every step

    h.hold(tags::Right);
    h.steps(1);
    h.release();
    // Each step closes a fraction of the angle that is left, so the turn slows as it nears
    // TargetR. That is why it gets 400 s and why the check asks for 85 degrees, not 90.
    h.steps(20000);
    // Latched right only, so it comes round to TargetR; a left latch still on would hold it
    // halfway, where the two pulls balance.
    EXPECT_GT(h.yaw(), 85.0f);
}

TEST(UserControlSteering, WithoutACameraForwardAndBackAreIgnoredAndSteeringUsesTheLastRay) {
    {
        SCOPED_TRACE("no camera ever: no ray yet, nothing acts");
        Helm h;
        h.uc.Acceleration = 60.0f;
        h.uc.turnSpeed = 0.0f;
        // The finger is placed first and the camera goes before any step runs, so the script never
        // gets to cast a ray. Had FORWARD acted, each step would have changed Speed by -1.2 + 0.2
        // = -1.
        h.hold(tags::Forward);
        h.camera.setActive(false);
        h.steps(5);
        EXPECT_EQ(h.uc.Speed, 0.0f);
        EXPECT_EQ(h.uc.turnSpeed, 0.0f);
    }
    {
        SCOPED_TRACE("the camera goes after a ray through FORWARD: the stored ray does not throttle");
        Helm h;
        h.uc.Acceleration = 60.0f;
        h.hold(tags::Forward);
        h.steps(1);
        ASSERT_NEAR(h.uc.Speed, -1.0f, 1e-4f);
        h.camera.setActive(false);
        h.steps(4);
        // Four steps of decay give -1 + 4 * 0.2 = -0.2. A stored ray that still throttled would
        // have brought it to -5.
        EXPECT_NEAR(h.uc.Speed, -0.2f, 1e-4f);  // only the decay from -1
    }
    {
        SCOPED_TRACE("the camera goes after a ray through LEFT: the stored ray still steers");
        Helm h;
        h.uc.turnSpeed = 0.0f;
        h.hold(tags::Left);
        h.steps(1);
        h.camera.setActive(false);
        // The finger leaves LEFT but stays down, and the gain still grows: 11 steps of 0.0009 make
        // 0.0099. Without a camera the stored ray decides which control is meant, and the pointer
        // only whether it is pressed. After the release, ten steps of fade take 0.001 off again.
        h.holdNothing();
        h.steps(10);
        EXPECT_NEAR(h.uc.turnSpeed, 0.0099f, 1e-6f);
        h.release();
        h.steps(10);
        EXPECT_NEAR(h.uc.turnSpeed, 0.0089f, 1e-6f);
    }
}

TEST(UserControlMotion, ThrustAlongTheShipsOwnAxisCapAndCreep) {
    {
        SCOPED_TRACE("thrust: Cruise less throttle times the step, along the ship's forward");
        Helm h(true);
        h.ship.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));  // forward = +X
        h.uc.Speed = -500.0f;
        h.uc.Deceleration = 0.0f;
        h.steps(1);
        const engine::Vec3 v = h.body->velocity();
        // The force is 1 + 500 * 0.02 = 11, and on mass 1 over 0.02 s it gives a speed of 0.22.
        // With Deceleration at 0 the throttle is still -500 when it is used.
        EXPECT_NEAR(v.x, (1.0f + 500.0f * kD) * kD, 1e-4f);  // mass 1, one step of force
        EXPECT_NEAR(v.z, 0.0f, 1e-4f);
    }
    {
        SCOPED_TRACE("the cap keeps the direction");
        Helm h(true);
        h.uc.Cruise = 0.0f;
        h.body->setVelocity({30.0f, 0.0f, 40.0f});
        h.steps(1);
        const engine::Vec3 v = h.body->velocity();
        // The speed starts at 50, and the cap of 10 scales both parts by a fifth: 30 to 6 and 40
        // to 8. Cruise is zeroed so that thrust cannot bend the direction.
        EXPECT_NEAR(v.x, 6.0f, 1e-3f);
        EXPECT_NEAR(v.z, 8.0f, 1e-3f);
    }
    {
        SCOPED_TRACE("creep moves the ship itself, per game second");
        Helm h;
        h.ship.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));
        h.uc.Alwaysmove = 5.0f;
        h.steps(10);
        // 5 * 10 * 0.02 = 1. The ship has no body here, so the script alone moves it, and the
        // unchanged z shows that the creep follows the ship's own axis.
        EXPECT_NEAR(h.ship.position().x, 1.0f, 1e-4f);
        EXPECT_NEAR(h.ship.position().z, 50.0f, 1e-4f);
    }
}

// A zero creep is left out where it cannot move the ship; where it can (a -0 coordinate, a
// turned and scaled parent), the ship must end bit for bit where the plain move puts it.
TEST(UserControlMotion, AZeroCreepLeavesTheShipExactlyWhereTheMoveWould) {
    struct Case {
        const char* what;
        engine::Vec3 position;
        bool underParent;
    };
    const Case cases[] = {
        {"at the root", {3.25f, 0.0f, 50.0f}, false},
        {"at the root on a -0 coordinate", {3.25f, -0.0f, 50.0f}, false},
        {"under a turned, scaled parent", {3.3f, 0.1f, 49.7f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Helm h;
        // The twin gets the same pose, under a parent of its own with equal values, and then one
        // plain zero move for each of the ship's three steps. Such a move can change bits: -0 + 0
        // is +0, and going through a turned, scaled parent can round.
        engine::GameObject& twin = h.w.object("Twin");
        for (engine::GameObject* o : {&h.ship, &twin}) {
            if (c.underParent) {
                engine::GameObject& p = h.w.object("Parent");
                p.setPosition({1.1f, 0.3f, -2.7f});
                p.setRotation(engine::eulerDegrees({0.0f, 33.0f, 0.0f}));
                p.setLocalScale({1.3f, 0.7f, 2.1f});
                o->setParent(&p, false);
            }
            o->setLocalPosition(c.position);
            o->setLocalRotation(engine::eulerDegrees({0.0f, 71.0f, 0.0f}));
        }
        h.uc.Alwaysmove = 0.0f;
        h.uc.myTargetL = {};
        h.uc.myTargetR = {};
        h.steps(3);
        for (int i = 0; i < 3; ++i) twin.translateOwn({0.0f, 0.0f, 0.0f});
        const engine::Vec3 got = h.ship.localPosition(), want = twin.localPosition();
        // Compares bytes because == takes -0 and +0 as equal, and that sign is what the second
        // case is about.
        EXPECT_EQ(0, std::memcmp(&got, &want, sizeof got))
            << got.x << " " << got.y << " " << got.z << " vs " << want.x << " " << want.y << " " << want.z;
    }
}

TEST(UserControlStart, ResetsTheTimeScaleHidesItsButtonAndFindsItsBody) {
    TestWorld w;
    w.app().setTimeScale(2.0f);  // left over from the previous scene
    engine::GameObject& button = w.object("TimeScaleButton");
    engine::GameObject& ship = w.object(names::Valdora);
    auto& body = ship.addComponent<engine::RigidBody>();
    auto& uc = ship.addComponent<UserControl>();
    uc.TimeScaleBut = &button;
    w.wake(button);
    w.wake(ship);
    w.frames(1);
    EXPECT_EQ(w.app().time().timeScale, 1.0f);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_EQ(uc.GameUnit.get(), &body);
}

TEST(UserControlTimeScale, TheButtonStepsOneTwoOne) {
    // Of the scales tried, exactly 2 and 3 go back to 1 and the others gain 1, even 2.5 and 4. So
    // the values are matched one by one, not as a range.
    const std::pair<float, float> cases[] = {{1.0f, 2.0f}, {2.0f, 1.0f}, {3.0f, 1.0f},
                                             {0.5f, 1.5f}, {2.5f, 3.5f}, {4.0f, 5.0f}};
    for (auto [from, to] : cases) {
        SCOPED_TRACE(from);
        TestWorld w;
        engine::GameObject& ship = w.object(names::Valdora);
        auto& uc = ship.addComponent<UserControl>();
        w.wake(ship);
        // Set after the wake, and no frame runs in this test, so the script's reset to 1 at its
        // start cannot replace the value.
        w.app().setTimeScale(from);
        uc.TimeScaleer();
        EXPECT_EQ(w.app().time().timeScale, to);
    }
}

TEST(UserControlCollision, WhatAStrikeDoesInEachMode) {
    struct Case {
        const char* what;
        bool valdora, rescueBoat, challenge;
        const char* tag;
        std::vector<std::string> loads;  // after two strikes
        // Stands for the whole set of sinking effects checked below: one crash sound, one running
        // sequence, hidden controls, Cruise at 0 and Deceleration raised from 10 to 30.
        bool sinks;
    };
    const Case cases[] = {
        {"liner: the first strike sinks it, the second does nothing", true, false, false, tags::IceBurg, {}, true},
        {"challenge liner: every strike loads the menu, the first also sinks",
         true,
         false,
         true,
         tags::IceBurg,
         {scenes::Menu, scenes::Menu},
         true},
        {"rescue ship: the mission fails",
         false,
         true,
         false,
         tags::IceBurg,
         {scenes::RescueFail, scenes::RescueFail},
         false},
        {"challenge flag alone does nothing", false, false, true, tags::IceBurg, {}, false},
        {"no flag: nothing", false, false, false, tags::IceBurg, {}, false},
        {"liner against something else: nothing", true, false, false, tags::Ship, {}, false},
        {"tags match exactly", true, false, false, "iceburg", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w;
        engine::GameObject& controls = w.object("Controls");
        engine::GameObject& ship = w.object(names::Valdora);
        auto& uc = ship.addComponent<UserControl>();
        uc.Valdora = c.valdora;
        uc.RescueBoat = c.rescueBoat;
        uc.CHALLANGEME = c.challenge;
        uc.Controls = &controls;
        uc.playsoundclip1.name = "Crash";
        engine::GameObject& other = w.object("Other");
        other.setTag(c.tag);
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
        w.frames(1);

        // Calling the handler directly leaves flags and tag as the only inputs. The second call
        // separates what repeats, the scene loads, from what happens once, the sinking.
        uc.onCollisionEnter(other);
        uc.onCollisionEnter(other);

        std::vector<std::string> loads;
        for (const std::string& line : w.traceLines("\"ev\":\"load\"")) {
            // The 8 skips the characters of "name":" so that the substring starts at the scene
            // name and ends before the next quote.
            const auto from = line.find("\"name\":\"") + 8;
            loads.push_back(line.substr(from, line.find('"', from) - from));
        }
        EXPECT_EQ(loads, c.loads);
        EXPECT_EQ(w.traceLines("\"clip\":\"Crash\"").size(), c.sinks ? 1u : 0u);
        EXPECT_EQ(w.scene().sequences().running(), c.sinks ? 1u : 0u);
        EXPECT_EQ(controls.activeSelf(), !c.sinks);
        EXPECT_EQ(uc.Cruise, c.sinks ? 0.0f : 1.0f);
        EXPECT_EQ(uc.Deceleration, c.sinks ? 30.0f : 10.0f);
    }
}

// Reaches the handler through a real contact. Without gravity the ship stays level with the berg,
// and the berg has no body, so it is not pushed away. The 100 frames give the ship 2 s to get
// there.
TEST(UserControlCollision, ALinerDrivenIntoAnIcebergThroughThePhysicsSinks) {
    TestWorld w;
    engine::GameObject& ship = w.object(names::Valdora);
    auto& body = ship.addComponent<engine::RigidBody>();
    body.setUseGravity(false);
    ship.addComponent<engine::BoxCollider>().setBox({}, {1.0f, 1.0f, 2.0f});
    auto& uc = ship.addComponent<UserControl>();
    uc.Valdora = true;
    uc.Cruise = 50.0f;
    uc.playsoundclip1.name = "Crash";
    engine::GameObject& berg = w.object("Berg");
    berg.setTag(tags::IceBurg);
    berg.setPosition({0.0f, 0.0f, 4.0f});
    berg.addComponent<engine::BoxCollider>().setBox({}, {4.0f, 4.0f, 2.0f});
    w.wake(ship);
    w.wake(berg);

    w.frames(100, kStepRate);
    EXPECT_EQ(w.traceLines("\"clip\":\"Crash\"").size(), 1u);
    EXPECT_EQ(uc.Cruise, 0.0f);
    EXPECT_EQ(w.scene().sequences().running(), 1u);
}

}  // namespace
}  // namespace valdora
