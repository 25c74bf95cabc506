// Breaking water at an iceberg, the lookout's bell, splashes, removal and fading at the sea:
// IceBurgTrigger, warningbell, Splash, hitseadel and FadeOut.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/world/game_object.h"
#include "engine/world/renderer.h"
#include "menus/vocabulary.h"
#include "rescue/template_world.h"
#include "sinking/FadeOut.h"
#include "sinking/IceBurgTrigger.h"
#include "sinking/Splash.h"
#include "sinking/hitseadel.h"
#include "sinking/warningbell.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

// A world with a splash template, the sea surface, a ship and an iceberg.
struct Waters {
    explicit Waters(engine::AppConfig config = {}) : w({rescue_tests::templateOf("Spray")}, std::move(config)) {
        sea.setTag(tags::SeaSurface);
        ship.setTag(tags::Ship);
        berg.setTag(tags::IceBurg);
    }
    // Counts over the trace from the start of the world, so a count of 1 at the end of a test also
    // rules out earlier events.
    std::size_t traced(const std::string& needle) const { return w.traceLines(needle).size(); }
    // Must stay ahead of the three references: members are initialised in declaration order, and
    // each reference creates its object through w.
    rescue_tests::TemplateWorld w;
    engine::GameObject& sea = w.object("Sea");
    engine::GameObject& ship = w.object("Valdora");
    engine::GameObject& berg = w.object("Berg");
};

TEST(IceBurgTriggerTest, TheShipShowsTheBreakingWaterOnceAndNothingElseDoes) {
    Waters s;
    engine::GameObject& volume = s.w.object("Ice");
    // Created inactive, so the first activation is a visible change and leaves an event in the
    // trace.
    engine::GameObject& water = s.w.scene().createObject("BrakeWater", nullptr, false);
    auto& trigger = volume.addComponent<IceBurgTrigger>();
    trigger.BrakeWater = &water;
    for (engine::GameObject* o : s.w.scene().roots()) s.w.wake(*o);

    // The iceberg and the sea go first, to show that they neither reveal the water nor use up the
    // single reveal the ship is due.
    trigger.onTriggerEnter(s.berg);
    trigger.onTriggerEnter(s.sea);
    EXPECT_FALSE(water.activeSelf());
    trigger.onTriggerEnter(s.ship);
    EXPECT_TRUE(water.activeSelf());
    water.setActive(false);  // gone again: a second visit does not bring it back
    trigger.onTriggerEnter(s.ship);
    EXPECT_FALSE(water.activeSelf());
    EXPECT_EQ(s.traced(activeEvent("BrakeWater", true)), 1u);
}

TEST(WarningbellTest, AnArmedBellRingsOnceForTheFirstIcebergAndAnUnarmedOneNever) {
    Waters s;
    engine::GameObject& lookout = s.w.object("Lookout");
    // The lookout's position is what the sound line must carry as its pos, so it is set to
    // something other than the origin.
    lookout.setPosition({0.0f, 10.0f, 40.0f});
    auto& armed = lookout.addComponent<warningbell>();
    armed.warningbells = {"Bell"};
    armed.onoff = true;
    auto& silent = s.w.object("Lookout2").addComponent<warningbell>();
    silent.warningbells = {"Bell2"};
    for (engine::GameObject* o : s.w.scene().roots()) s.w.wake(*o);

    engine::GameObject& berg2 = s.w.object("Berg2");
    berg2.setTag(tags::IceBurg);
    // The ship comes first and must leave the armed bell ready; the second iceberg then checks
    // that the bell does not ring again.
    for (warningbell* bell : {&armed, &silent}) {
        bell->onTriggerEnter(s.ship);
        bell->onTriggerEnter(s.berg);
        bell->onTriggerEnter(berg2);
    }
    // Gathers the sounds of both bells, so a single line also proves that Bell2 stayed silent.
    const std::vector<std::string> rung = s.w.traceLines("\"ev\":\"sound\"");
    ASSERT_EQ(rung.size(), 1u);
    EXPECT_NE(rung[0].find("\"clip\":\"Bell\",\"pos\":[0,10,40],\"volume\":1"), std::string::npos) << rung[0];
}

TEST(SplashTest, OneSplashUprightWhereItHitHoweverOftenTheSurfaceIsTouched) {
    Waters s;
    engine::GameObject& body = s.w.object("Body");
    body.setPosition({3.0f, 0.2f, -7.0f});
    // Tilted on purpose: a splash that copied the body's rotation would fail the upright check
    // below.
    body.setRotation(engine::eulerDegrees({40.0f, 10.0f, 80.0f}));
    auto& splash = body.addComponent<Splash>();
    splash.Water1 = {{"Spray"}};
    for (engine::GameObject* o : s.w.scene().roots()) s.w.wake(*o);
    const engine::ObjectRef ref(&body);

    splash.onTriggerEnter(s.ship);  // only the sea counts
    EXPECT_EQ(s.traced("\"ev\":\"spawn\""), 0u);
    const double t0 = s.w.app().time().now;
    // Touches the sea again on successive steps while the body waits to be removed. The ref
    // condition ends the loop once the body is gone, because splash goes with it.
    for (int i = 0; i < 4 && ref; ++i) {
        splash.onTriggerEnter(s.sea);
        steps(s.w, 1);
    }
    s.w.seconds(1.0, kStepFps);
    EXPECT_FALSE(ref);
    const std::vector<std::string> spawned = s.w.traceLines("\"ev\":\"spawn\"");
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_NE(spawned[0].find("\"template\":\"Spray\""), std::string::npos);
    engine::GameObject* spray = s.w.scene().findByPath("Spray");
    ASSERT_NE(spray, nullptr);
    EXPECT_NEAR(glm::distance(spray->position(), engine::Vec3(3.0f, 0.2f, -7.0f)), 0.0f, 1e-5f);
    // No rotation means a quaternion w of 1 or -1, since q and -q are the same rotation; hence the
    // absolute value.
    EXPECT_NEAR(std::abs(spray->rotation().w), 1.0f, 1e-6f);
    const std::vector<double> gone = traceTimes(s.w, "\"ev\":\"destroy\",\"obj\":\"Body\"");
    ASSERT_EQ(gone.size(), 1u);
    // Measured from the first touch, so the later touches must not have put the removal off.
    EXPECT_NEAR(gone[0] - t0, 0.1, kStep + kTraceSlack);
}

TEST(HitseadelTest, GoesTwoSecondsAfterTheFirstSeaContactWhateverFollows) {
    Waters s;
    engine::GameObject& body = s.w.object("Wreckage");
    auto& del = body.addComponent<hitseadel>();
    s.w.wake(body);
    const engine::ObjectRef ref(&body);
    del.onTriggerEnter(s.berg);
    // Longer than the two-second delay, so a removal started by the iceberg would have happened by
    // now.
    s.w.seconds(3.0, kStepFps);
    ASSERT_TRUE(ref);

    const double t0 = s.w.app().time().now;
    del.onTriggerEnter(s.sea);
    // Stops halfway through the delay. If the second contact restarted the wait, the body would go
    // at 3 s instead of 2 s, and the run goes on to 4 s to catch either.
    s.w.seconds(1.0, kStepFps);
    del.onTriggerEnter(s.sea);  // asks again; the earlier removal stands
    s.w.seconds(3.0, kStepFps);
    const std::vector<double> gone = traceTimes(s.w, "\"ev\":\"destroy\",\"obj\":\"Wreckage\"");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NEAR(gone[0] - t0, 2.0, kStep + kTraceSlack);
}

// A piece of debris with a fading material, its fade set up as the level data would.
struct Fader {
    Fader(float start, float stop, float rate, bool destroyOB, engine::AppConfig config = {})
        : s(std::move(config)), piece(s.w.object("Debris")) {
        look = &piece.addComponent<engine::MeshRenderer>();
        fade = &piece.addComponent<FadeOut>();
        fade->cutOffValue = start;
        fade->StopAmount = stop;
        fade->DissaperRate = rate;
        fade->DestroyOB = destroyOB;
        fade->onoff = true;  // a level-data value that creation clears
        // Woken only after the fields are filled in; the tests expect the start value on the
        // material straight after this.
        s.w.wake(piece);
        ref = &piece;
    }
    // The -99 lies far outside the levels the tests expect, so it cannot pass for a real one.
    float shown() const { return look->materialFloat(material::Transparency, -99.0f); }
    Waters s;
    engine::GameObject& piece;
    engine::MeshRenderer* look;
    FadeOut* fade;
    // Turns false when the piece is destroyed. Check it before using piece, look or fade after any
    // step that may remove the piece, since they then refer to an object that is gone.
    engine::ObjectRef ref;
};

// The step clock counts physics steps, whatever their length: the same fade takes half the
// game time at twice the step rate.
TEST(FadeOutTest, FadesInStepsElevenToSixteenPhysicsStepsApartAndGoesAtOne) {
    for (const float stepLength : {0.02f, 0.01f}) {
        SCOPED_TRACE(stepLength);
        engine::AppConfig config;
        config.fixedStep = stepLength;
        Fader f(0.1f, 0.0f, 0.3f, true, config);
        // One frame lasts exactly one physics step: at 0.02 s the rate is 50 frames a second, at
        // 0.01 s it is 100.
        const auto oneStep = [&f, stepLength] { f.s.w.frames(1, 1.0 / stepLength); };
        EXPECT_FLOAT_EQ(f.shown(), 0.1f);
        EXPECT_GE(f.fade->Randomno, 0.1f);
        EXPECT_LE(f.fade->Randomno, 0.15f);
        // Far more than the 16 steps that may separate two fade steps, so a fade already running
        // would show.
        for (int i = 0; i < 100; ++i) oneStep();
        EXPECT_FLOAT_EQ(f.shown(), 0.1f);  // idle until the sea is reached
        EXPECT_FALSE(f.fade->onoff);

        f.fade->onTriggerEnter(f.s.sea);
        std::vector<int> changedAt;
        float last = f.shown();
        for (int step = 1; step <= 100 && f.ref; ++step) {
            oneStep();
            // The last fade step removes the piece, so its level can no longer be read; the
            // removal itself is recorded as the third change.
            if (!f.ref) {
                changedAt.push_back(step);
                break;
            }
            if (f.shown() != last) changedAt.push_back(step);
            last = f.shown();
        }
        // 0.4, 0.7, then 1.0: gone at the third fade step.
        ASSERT_EQ(changedAt.size(), 3u);
        EXPECT_FALSE(f.ref);
        // Starting from 0 measures the first gap from the sea contact. Changes at steps 12, 25 and
        // 40, for example, give gaps of 12, 13 and 15.
        int previous = 0;
        for (int at : changedAt) {
            EXPECT_GE(at - previous, 11);
            EXPECT_LE(at - previous, 16);
            previous = at;
        }
    }
}

TEST(FadeOutTest, FadesThatNeverEndStallOrEndAtOnce) {
    struct Case {
        const char* what;
        float start, stop, rate;
        bool destroyOB;
        float value;  // after 300 physics steps of fading
        bool fading;
        bool removed;
    };
    // The second row runs 0.5, 0.3, 0.1, -0.1: the last step overshoots the stop of 0, and a level
    // not above the stop no longer moves. The last row gives 0.8 + 0.5 = 1.3, as the level is not
    // clamped to 1.
    const Case cases[] = {
        {"a rate of 0 never ends", 0.5f, 0.0f, 0.0f, true, 0.5f, true, false},
        {"a negative rate fades back to the stop and stalls there", 0.5f, 0.0f, -0.2f, true, -0.1f, true, false},
        {"a start at or below the stop never moves", 0.2f, 0.2f, 0.3f, true, 0.2f, true, false},
        {"a start of 1 or more ends at the first fade step", 1.2f, 0.0f, 0.05f, true, 1.25f, false, true},
        {"an ended fade without removal stays", 0.8f, 0.0f, 0.5f, false, 1.3f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fader f(c.start, c.stop, c.rate, c.destroyOB);
        f.fade->onTriggerEnter(f.s.sea);
        steps(f.s.w, 300);
        EXPECT_EQ(!f.ref, c.removed);
        // The component went with the piece, so the 1.25 of the removed row is never compared.
        if (!f.ref) continue;
        EXPECT_NEAR(f.fade->cutOffValue, c.value, 1e-5f);
        EXPECT_NEAR(f.shown(), c.value, 1e-5f);
        EXPECT_EQ(f.fade->onoff, c.fading);
    }
}

TEST(FadeOutTest, ASeaContactAfterTheEndFadesOnceMoreAndEndsAtOnce) {
    Fader f(0.8f, 0.0f, 0.5f, false);
    f.fade->onTriggerEnter(f.s.sea);
    // Room for at least two fade steps at 16 physics steps apart, so a fade that failed to end
    // would have gone on from 1.3 to 1.8.
    steps(f.s.w, 40);
    ASSERT_FALSE(f.fade->onoff);
    ASSERT_NEAR(f.shown(), 1.3f, 1e-5f);
    f.fade->onTriggerEnter(f.s.sea);
    EXPECT_TRUE(f.fade->onoff);
    steps(f.s.w, 40);
    // One more step of 0.5 on top of 1.3: the new contact resumes from the level reached, not from
    // the start value of 0.8.
    EXPECT_NEAR(f.shown(), 1.8f, 1e-5f);
    EXPECT_FALSE(f.fade->onoff);
}

}  // namespace
}  // namespace valdora
