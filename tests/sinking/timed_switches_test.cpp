// Timed switches and one-shot sounds: EnableTimer, OnTriggerEnable, DeleteObjecttimer,
// PlaySoundAwake and PlaySoundAwake2.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/world/game_object.h"
#include "engine/world/ui.h"
#include "menus/vocabulary.h"
#include "sinking/DeleteObjecttimer.h"
#include "sinking/EnableTimer.h"
#include "sinking/OnTriggerEnable.h"
#include "sinking/PlaySoundAwake.h"
#include "sinking/PlaySoundAwake2.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

// An EnableTimer with its four objects and the one it may switch off, all separate roots.
struct Switches {
    explicit Switches(bool onAwake = false) : w({}, registerGameComponents), carrier(w.object("LightSparkblueport")) {
        // The lights begin inactive, so each switch-on is a real change and leaves a trace line.
        for (int i = 0; i < 4; ++i)
            lights[i] = &w.scene().createObject("light" + std::to_string(i + 1), nullptr, false);
        zone = &w.object("zone");
        timer = &carrier.addComponent<EnableTimer>();
        timer->enablesomething1 = lights[0];
        timer->enablesomething2 = lights[1];
        timer->enablesomething3 = lights[2];
        timer->enablesomething4 = lights[3];
        timer->Disableomething = zone;
        // The third interval is the shortest on purpose: if the four timers ran independently,
        // light3 would come on first, at 0.25 s, instead of third.
        timer->timerEN1 = 0.5f;
        timer->timerEN2 = 1.0f;
        timer->timerEN3 = 0.25f;
        timer->timerEN4 = 2.0f;
        // Must be set before the carrier is woken, because waking is what begins the automatic
        // run.
        timer->OnAWAKE = onAwake;
        w.wake(carrier);
        w.wake(*zone);
    }
    // Game times at which object `path` was switched to `value`, relative to `from`.
    std::vector<double> switched(const std::string& path, bool value, double from) const {
        std::vector<double> out;
        // Trace times are rounded while `from` is the exact clock value, so comparisons need
        // kTraceSlack on top of the frame tolerance.
        for (double t : traceTimes(w, activeEvent(path, value))) out.push_back(t - from);
        return out;
    }
    TestWorld w;
    engine::GameObject& carrier;
    engine::GameObject* lights[4];
    engine::GameObject* zone;
    EnableTimer* timer;
};

// Switches happen on frame boundaries, so a measured time can miss its nominal one by up to a
// frame.
constexpr double kFrame = 1.0 / 60.0;

TEST(EnableTimerTest, ManuallightsSwitchesTheFourOnAtTheirIntervalsAndEndsTheZone) {
    Switches s;
    s.timer->DisableZone = true;
    // Moves t0 about 0.17 s away from the scene's start, so delays counted from there instead of
    // from the call would fall outside the tolerance.
    s.w.frames(10);
    const double t0 = s.w.app().time().now;
    // As the sinking timeline starts it: through the handler, by name.
    ASSERT_TRUE((engine::HandlerBinding{engine::ObjectRef(&s.carrier), "EnableTimer", "Manuallights"}.invoke()));
    s.w.seconds(8.0);
    // Running sums of the intervals: 0.5, then + 1.0 = 1.5, + 0.25 = 1.75 and + 2.0 = 3.75.
    const double expected[] = {0.5, 1.5, 1.75, 3.75};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("light" + std::to_string(i + 1));
        const std::vector<double> on = s.switched("light" + std::to_string(i + 1), true, t0);
        // Checks that the light was switched just once, and guards the on[0] below.
        ASSERT_EQ(on.size(), 1u);
        EXPECT_NEAR(on[0], expected[i], kFrame + kTraceSlack);
    }
    // The last interval is waited a second time before the zone goes.
    const std::vector<double> off = s.switched("zone", false, t0);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_NEAR(off[0], 5.75, kFrame + kTraceSlack);
}

TEST(EnableTimerTest, WithoutDisableZoneTheZoneIsLeftAsItWas) {
    Switches s;
    s.timer->Manuallights();
    // Longer than the 5.75 s at which the zone would have gone. The fourth light being on shows
    // that the run really got through its switches.
    s.w.seconds(8.0);
    EXPECT_TRUE(s.lights[3]->activeSelf());
    EXPECT_TRUE(s.zone->activeSelf());
    EXPECT_TRUE(s.w.traceLines(activeEvent("zone", false)).empty());
}

TEST(EnableTimerTest, TwoRunsStartedCloseTogetherRunSideBySide) {
    Switches s;
    const double t0 = s.w.app().time().now;
    s.timer->Manuallights();
    // The second run starts at 0.3 s, before the first run's switch at 0.5 s, so its own first
    // switch is due at 0.8 s.
    s.w.seconds(0.3);
    s.timer->Manuallights();
    // Between the two runs' first switch, put the light out again to see the second one.
    s.w.seconds(0.4);
    ASSERT_TRUE(s.lights[0]->activeSelf());
    // Done at 0.7 s, between the two switches. Switching on a light that is already on leaves no
    // trace line, so without this the second run could not be seen.
    s.lights[0]->setActive(false);
    s.w.seconds(1.0);
    const std::vector<double> on = s.switched("light1", true, t0);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_NEAR(on[0], 0.5, kFrame + kTraceSlack);
    // Two frames of room, since the start of the second run is itself rounded to a frame.
    EXPECT_NEAR(on[1], 0.8, 2 * kFrame + kTraceSlack);
}

TEST(EnableTimerTest, OnAwakeBeginsARunWhenTheObjectFirstBecomesActive) {
    Switches s(true);
    // No frame has played since the constructor woke the carrier, so this is also the time at
    // which the run began.
    const double t0 = s.w.app().time().now;
    s.w.seconds(1.0);
    const std::vector<double> on = s.switched("light1", true, t0);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_NEAR(on[0], 0.5, kFrame + kTraceSlack);
}

TEST(EnableTimerTest, ARunEndsWithItsObject) {
    Switches s;
    s.timer->Manuallights();
    s.w.seconds(1.0);
    // At 1.0 s light1 has been on since 0.5 s and light2 is not due until 1.5 s. The carrier is
    // only deactivated, not destroyed, and that alone must end the run.
    s.carrier.setActive(false);
    s.w.seconds(6.0);
    EXPECT_TRUE(s.lights[0]->activeSelf());
    EXPECT_FALSE(s.lights[1]->activeSelf());
}

TEST(OnTriggerEnableTest, TheSeaSurfaceSwitchesTheObjectOn) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& debris = w.object("DEBR1");
    engine::GameObject& splash = w.scene().createObject("Splash", nullptr, false);
    auto& on = debris.addComponent<OnTriggerEnable>();
    on.EnableObj1 = &splash;
    engine::GameObject& sea = w.object("Sea");
    sea.setTag(tags::SeaSurface);
    engine::GameObject& deck = w.object("deck");
    w.wake(debris);

    // An untagged visitor comes first, to show that contact by itself is not enough.
    on.onTriggerEnter(deck);
    EXPECT_FALSE(splash.activeSelf());
    on.onTriggerEnter(sea);
    EXPECT_TRUE(splash.activeSelf());
    on.onTriggerEnter(sea);  // again: no change, nothing traced
    // The object is active after either contact, so only the number of trace lines can show that
    // the second one changed nothing.
    EXPECT_EQ(w.traceLines(activeEvent("Splash", true)).size(), 1u);
}

TEST(DeleteObjecttimerTest, TheCountdownRunsFromTheScriptsStart) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& raft = w.object("Raft0");
    auto& del = raft.addComponent<DeleteObjecttimer>();
    del.timerdel = 3.0f;
    // Disabled before the wake, so that start, and the countdown with it, waits until the script
    // is enabled.
    del.setEnabled(false);
    w.wake(raft);
    // The reference turns false once the raft is destroyed, which lets the test watch for that
    // without touching the dead object.
    const engine::ObjectRef raftRef(&raft);

    // Longer than the 3 s countdown, so a countdown from the scene's start would already have
    // removed the raft.
    w.seconds(5.0);  // enabled late: the scene's clock does not count
    ASSERT_TRUE(raftRef);
    del.setEnabled(true);
    const double enabled = w.app().time().now;
    const double gone = playUntil(
        w, [&] { return !raftRef; }, 10.0);
    // One frame of room for start to run after enabling, and one for the removal to land on a
    // frame.
    EXPECT_NEAR(gone - enabled, 3.0, 2 * kFrame + kTraceSlack);
}

TEST(PlaySoundAwakeTest, PlaysOneOrTwoRandomClipsAtTheObjectWhenItStarts) {
    for (const bool second : {false, true}) {
        SCOPED_TRACE(second ? "with the second sound" : "one sound");
        TestWorld w({}, registerGameComponents);
        engine::GameObject& raft = w.object("Raft1");
        raft.setPosition({3.0f, 4.0f, 5.0f});
        auto& sound = raft.addComponent<PlaySoundAwake>();
        sound.Volume = 0.5f;
        // Two clips here, so the checks below must accept either. The second list holds a single
        // clip, so its name can be demanded.
        sound.playsoundclip = {{"Splash1"}, {"Splash2"}};
        sound.playsoundclip2 = {{"Scream"}};
        sound.SecondSound = second;
        w.wake(raft);
        w.seconds(2.0);
        const std::vector<std::string> plays = w.traceLines("\"ev\":\"sound\"");
        ASSERT_EQ(plays.size(), second ? 2u : 1u);
        EXPECT_TRUE(plays[0].find("Splash1") != std::string::npos || plays[0].find("Splash2") != std::string::npos);
        // Matches the trace text literally, so the field order and number format count as well as
        // the position and volume.
        EXPECT_NE(plays[0].find("\"pos\":[3,4,5],\"volume\":0.5"), std::string::npos) << plays[0];
        if (second) {
            EXPECT_NE(plays[1].find("\"clip\":\"Scream\""), std::string::npos);
            // At the same moment: same frame, same game time.
            EXPECT_EQ(plays[0].substr(0, plays[0].find("\"ev\"")), plays[1].substr(0, plays[1].find("\"ev\"")));
        }
    }
}

TEST(PlaySoundAwakeTest, AnEmptyListIsReportedNotPlayed) {
    // Declared before the world, which keeps a pointer to it through the config, so that the log
    // outlives the world.
    std::ostringstream log;
    engine::AppConfig config;
    config.log = &log;
    TestWorld w(config, registerGameComponents);
    engine::GameObject& raft = w.object("Raft2");
    auto& sound = raft.addComponent<PlaySoundAwake>();
    sound.SecondSound = true;
    sound.playsoundclip2 = {{"Scream"}};
    engine::GameObject& later = w.object("Raft3");
    // Its clip list is left empty, to check that the second script reports the same mistake under
    // its own name.
    later.addComponent<PlaySoundAwake2>();
    w.wake(raft);
    w.wake(later);
    w.seconds(1.0);
    EXPECT_EQ(w.traceLines("\"ev\":\"sound\"").size(), 1u);  // the second list still plays
    EXPECT_NE(log.str().find("PlaySoundAwake on Raft2: playsoundclip is empty"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("PlaySoundAwake2 on Raft3: playsoundclip is empty"), std::string::npos) << log.str();
}

TEST(PlaySoundAwake2Test, PlaysOnceWhenItsTimeHasRunOut) {
    struct Case {
        float timers;
        double expectedAt;  // game seconds after the first frame began
    };
    // A timer at 0 or already below it has run out, so both play in the first frame; 1.0 plays
    // about a second later.
    const Case cases[] = {{0.0f, kFrame}, {1.0f, 1.0 + kFrame}, {-3.0f, kFrame}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Timers " + std::to_string(c.timers));
        TestWorld w({}, registerGameComponents);
        engine::GameObject& band = w.object("Band");
        auto& sound = band.addComponent<PlaySoundAwake2>();
        sound.Timers = c.timers;
        sound.playsoundclip = {{"Tune1"}};
        w.wake(band);
        w.seconds(3.0);
        const std::vector<double> at = traceTimes(w, "\"ev\":\"sound\"");
        // The timer stays below 0 for the rest of the 3 s, so a single line also shows that the
        // sound does not repeat.
        ASSERT_EQ(at.size(), 1u);
        EXPECT_NEAR(at[0], c.expectedAt, kFrame + kTraceSlack);
        // After 3 s a timer that began at 1.0 stands near -2, below the limit of 1.0 - 2.9 = -1.9.
        EXPECT_LT(sound.Timers, c.timers - 2.9f);  // it counts on below 0
    }
}

TEST(PlaySoundAwake2Test, FramesWithoutGameTimeDoNotCountDown) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& band = w.object("Band");
    auto& sound = band.addComponent<PlaySoundAwake2>();
    sound.playsoundclip = {{"Tune1"}};
    w.wake(band);
    // Frames still run at scale 0 but carry no game time. The sound is due in the first frame that
    // does, so any play during these ten would be caused by the frames themselves.
    w.app().setTimeScale(0.0f);
    w.frames(10);
    EXPECT_TRUE(w.traceLines("\"ev\":\"sound\"").empty());
    w.app().setTimeScale(1.0f);
    w.frames(1);
    EXPECT_EQ(w.traceLines("\"ev\":\"sound\"").size(), 1u);
}

}  // namespace
}  // namespace valdora
