// The level clock and the rescue clock, their ends, the finish line and the class-wide
// values. Frames run at 50 Hz so that each frame is one physics step of 0.02 game seconds.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "rescue/Countdown.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

constexpr double kStepRate = 50.0;
// Game seconds in one step, 1 / 50, as the float by which the level clock grows.
constexpr float kD = 0.02f;
// The colour an icon takes once its boat is rescued. It differs from kIconColour in each channel,
// so an icon left alone cannot be mistaken for a tinted one.
const engine::Color kTint{74, 255, 22, 118};
const engine::Color kIconColour{10, 20, 30, 255};

// Picks the scene names out of the load lines of the trace, oldest first, so that a test can
// compare both the scenes and their order.
std::vector<std::string> loads(const TestWorld& w) {
    std::vector<std::string> out;
    for (const std::string& line : w.traceLines("\"ev\":\"load\"")) {
        // 8 is the length of the text searched for, which puts the position on the first letter of
        // the name; the name then runs to the next quote. This relies on each load line having
        // that field.
        const auto at = line.find("\"name\":\"") + 8;
        out.push_back(line.substr(at, line.find('"', at) - at));
    }
    return out;
}

// The rescue ship's clock with its text and eight icons.
struct RescueClock {
    explicit RescueClock(engine::AppConfig config = {})
        : w(config, registerGameComponents),
          ship(w.object("RescueShip")),
          cd(ship.addComponent<Countdown>()),
          text(w.object("Clock")) {
        text.addComponent<engine::Text>();
        cd.RescueShip = true;
        cd.timertext = &text;
        // Pointers to the eight separate members let the loop fill them by number, LB1 from index
        // 0 up to LB8 from index 7.
        engine::ObjectRef* icons[] = {&cd.LB1, &cd.LB2, &cd.LB3, &cd.LB4, &cd.LB5, &cd.LB6, &cd.LB7, &cd.LB8};
        for (int i = 0; i < 8; ++i) {
            engine::GameObject& icon = w.object("LB" + std::to_string(i + 1));
            icon.addComponent<engine::Image>().setColor(kIconColour);
            *icons[i] = &icon;
            // The local array hides the member of the same name, hence the explicit this.
            this->icons.push_back(&icon);
        }
        // Woken last, when the text and the icons are already wired to the clock.
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
    }
    void steps(int n) { w.frames(n, kStepRate); }
    const std::string& shown() { return text.getComponent<engine::Text>()->text(); }
    CountdownStatics& statics() { return Countdown::statics(w.app()); }

    // Must stay the first member: members are initialised in the order of declaration, and the
    // references below are made from objects of this world.
    TestWorld w;
    engine::GameObject& ship;
    Countdown& cd;
    engine::GameObject& text;
    std::vector<engine::GameObject*> icons;
};

TEST(RescueClock, StartsAt2200AndLosesATenthEveryStep) {
    RescueClock r;
    r.statics().Lifeboatrescues = 5.0f;  // left over from an earlier mission
    r.cd.timeLeft = 17.0f;               // level data; the first step winds the clock
    r.steps(1);
    EXPECT_EQ(r.statics().Lifeboatrescues, 0.0f);
    // The first step sets 2200 and already takes its tenth off. The display rounds, so 2199.9
    // still reads 2200.
    EXPECT_FLOAT_EQ(r.cd.timeLeft, 2199.9f);
    EXPECT_EQ(r.shown(), "2200");
    EXPECT_EQ(r.w.traceLines("\"ev\":\"text\",\"obj\":\"Clock\"").size(), 1u);
    // The clock, as 32-bit floats take a tenth off it step by step.
    auto after = [](int steps) {
        // Subtracting one by one repeats the rounding error of each step, which 2200 minus a
        // single product would not. That is why the results can be compared for exact equality.
        float clock = 2200.0f;
        for (int i = 0; i < steps; ++i) clock -= 0.1f;
        return clock;
    };
    r.steps(9);
    EXPECT_EQ(r.cd.timeLeft, after(10));
    EXPECT_EQ(r.shown(), "2199");
    // A fixed amount per step: a faster game clock does not take more off per step.
    r.w.app().setTimeScale(2.0f);
    // At double speed a frame of 0.02 seconds holds 0.04 game seconds, which is two steps. With
    // the ten before, that makes 30 steps and about 2197 on the clock.
    r.steps(10);  // 20 steps
    EXPECT_EQ(r.cd.timeLeft, after(30));
    EXPECT_EQ(r.shown(), "2197");
    EXPECT_TRUE(loads(r.w).empty());

    // Nor does a shorter physics step take less.
    engine::AppConfig fine;
    fine.fixedStep = 0.01f;
    RescueClock quick(fine);
    // Frames of 0.01 seconds match the shorter step, so 30 frames are 30 steps again and the same
    // amount is gone after half the game time.
    quick.w.frames(30, 100.0);
    EXPECT_EQ(quick.cd.timeLeft, after(30));
}

// The clock keeps its Text between steps; pointed elsewhere it must follow, to an object
// whose Text comes only later too.
TEST(RescueClock, FollowsItsTextToAnotherObject) {
    RescueClock r;
    r.steps(1);
    EXPECT_EQ(r.shown(), "2200");
    engine::GameObject& other = r.w.object("OtherClock");
    // The new object has no Text yet. The step must cope with that and must not go on writing to
    // the old one.
    r.cd.timertext = &other;
    r.steps(1);
    EXPECT_EQ(r.shown(), "2200") << "the old text is left as it was";
    auto& late = other.addComponent<engine::Text>();
    // Twelve steps in all by now: 2200 - 1.2 = 2198.8, shown as 2199. Ten more after switching
    // back give 2197.8, shown as 2198.
    r.steps(10);
    EXPECT_EQ(late.text(), "2199");
    r.cd.timertext = &r.text;
    r.steps(10);
    EXPECT_EQ(r.shown(), "2198");
}

TEST(RescueClock, TintsOneIconPerRescuedBoat) {
    RescueClock r;
    r.steps(1);
    // Stops at 6 because the seventh rescue ends the mission.
    for (int rescued = 0; rescued <= 6; ++rescued) {
        r.statics().Lifeboatrescues = static_cast<float>(rescued);
        r.steps(1);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(r.icons[i]->getComponent<engine::Image>()->color(), i < rescued ? kTint : kIconColour)
                << rescued << " rescued, icon LB" << i + 1;
    }
}

TEST(RescueClock, EndsLostBelowZeroAndWonFromTheSeventhRescue) {
    struct Case {
        const char* what;
        float rescues;
        float clockBefore;  // just before the deciding step
        std::vector<std::string> loads;
        float lifeRescued;  // stored, or -1 for nothing stored
    };
    // The deciding step first takes its tenth off: 0.1 becomes exactly 0 and play goes on, while
    // 0.05 becomes -0.05 and is lost. The win is judged by the number of rescues, 7 or more,
    // regardless of the clock.
    const Case cases[] = {
        {"six rescues play on", 6.0f, 100.0f, {}, -1.0f},
        {"the seventh wins", 7.0f, 100.0f, {scenes::ScoreScreen2}, 7.0f},
        {"two rescues between steps: 6 to 8, and 8 is stored", 8.0f, 100.0f, {scenes::ScoreScreen2}, 8.0f},
        {"exactly 0 plays on", 0.0f, 0.1f, {}, -1.0f},
        {"below 0 is lost", 3.0f, 0.05f, {scenes::RescueFail}, -1.0f},
        {"lost and won in one step: both asked, failure first",
         7.0f,
         0.05f,
         {scenes::RescueFail, scenes::ScoreScreen2},
         7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RescueClock r;
        // The first step winds the clock and zeroes the rescues, so it has to be over before the
        // case's own values are set.
        r.steps(1);
        r.statics().Lifeboatrescues = c.rescues;
        r.cd.timeLeft = c.clockBefore;
        r.steps(1);
        EXPECT_EQ(loads(r.w), c.loads);
        engine::Prefs& prefs = r.w.app().prefs();
        if (c.lifeRescued < 0.0f) {
            EXPECT_FALSE(prefs.hasKey(prefkeys::LifeRescued));
            EXPECT_FALSE(prefs.hasKey(prefkeys::MostLivesSaved));
            continue;
        }
        // What is stored as MostLivesSaved is the clock after the deciding step, for example 100 -
        // 0.1 = 99.9. The number of rescues goes to LifeRescued.
        const float left = c.clockBefore - 0.1f;
        EXPECT_EQ(prefs.getFloat(prefkeys::LifeRescued), c.lifeRescued);
        EXPECT_EQ(prefs.getFloat(prefkeys::MostLivesSaved), left);
        EXPECT_EQ(r.statics().MostLivesSaved, left);
    }
}

// The liner's level clock: a "Timer" text somewhere in the scene, a body and a box so the
// finish volume can be crossed.
struct LevelClock {
    // Leaves the objects asleep, so a test can still set flags, the clock or further objects
    // before it calls start.
    LevelClock() : timer(w.object(names::Timer)), liner(w.object(names::Valdora)), cd(liner.addComponent<Countdown>()) {
        timer.addComponent<engine::Text>();
        cd.Valdora = true;
        auto& body = liner.addComponent<engine::RigidBody>();
        // Keeps the liner from falling away from the height of the finish volume.
        body.setUseGravity(false);
        liner.addComponent<engine::BoxCollider>().setBox({}, {2.0f, 2.0f, 6.0f});
    }
    void start() {
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
    }
    void steps(int n) { w.frames(n, kStepRate); }
    const std::string& shown() { return timer.getComponent<engine::Text>()->text(); }

    // Declared first because the references below are initialised from it.
    TestWorld w{{}, registerGameComponents};
    engine::GameObject& timer;
    engine::GameObject& liner;
    Countdown& cd;
};

TEST(LevelClock, FindsTheTimerTextAndShowsWholeSecondsWithTwoDigits) {
    LevelClock l;
    Countdown::statics(l.w.app()).Lifeboatrescues = 3.0f;
    l.start();
    // No frame has run yet: the clock looks up the object by name when it is woken.
    EXPECT_EQ(l.cd.timertext.get(), &l.timer);
    l.steps(1);
    EXPECT_EQ(Countdown::statics(l.w.app()).Lifeboatrescues, 0.0f);
    EXPECT_EQ(l.shown(), "00");
    // 380 steps of 0.02 make 7.6 seconds, which round up to 8 and are padded to two digits. The
    // next 250 bring it to 12.6 and so to 13.
    l.steps(379);  // 7.6 s
    EXPECT_EQ(l.shown(), "08");
    l.steps(250);  // 12.6 s
    EXPECT_EQ(l.shown(), "13");
}

TEST(LevelClock, ExactlyNineHundredSecondsStaysTheNextStepGoesToTheMenu) {
    LevelClock l;
    l.start();
    // Unlike the rescue clock, this one is not wound by its first step, so a value set here or
    // before the start is kept.
    l.cd.timeLeft = 899.98f;
    ASSERT_EQ(l.cd.timeLeft + kD, 900.0f) << "the case needs a clock that lands on 900 exactly";
    l.steps(1);
    EXPECT_EQ(l.cd.timeLeft, 900.0f);
    EXPECT_EQ(l.shown(), "900");
    EXPECT_TRUE(loads(l.w).empty());
    // The limit is passed only above 900; this step takes the clock to about 900.02.
    l.steps(1);
    EXPECT_EQ(loads(l.w), std::vector<std::string>{scenes::Menu});
}

TEST(LevelClock, WithoutATimerObjectItSaysSoAndStillCounts) {
    TestWorld w({}, registerGameComponents);
    engine::GameObject& liner = w.object(names::Valdora);
    auto& cd = liner.addComponent<Countdown>();
    cd.Valdora = true;
    w.wake(liner);
    w.frames(10, kStepRate);
    // Ten steps of 0.02 seconds. Adding them as floats leaves a small error, hence the tolerance.
    EXPECT_NEAR(cd.timeLeft, 0.2f, 1e-5f);
    EXPECT_TRUE(w.traceLines("\"ev\":\"text\"").empty());
}

TEST(LevelClock, FinishVolumeStoresTheTimeOfTheMarkedLevels) {
    struct Case {
        const char* what;
        bool ice1, ice2, valdora;
        const char* volumeTag;
        std::vector<std::string> loads;
    };
    // A time is stored only if the volume has the Timer tag, the script is marked as the level
    // clock and the level's own flag is set. With both flags each level stores its time and asks
    // for its own screen.
    const Case cases[] = {
        {"ice level 1", true, false, true, tags::Timer, {scenes::ScoreScreen}},
        {"ice level 2", false, true, true, tags::Timer, {scenes::ScoreScreen1}},
        {"both: both stored, the second level's screen asked last",
         true,
         true,
         true,
         tags::Timer,
         {scenes::ScoreScreen, scenes::ScoreScreen1}},
        {"neither", false, false, true, tags::Timer, {}},
        {"a volume named like the clock text is not the finish", true, true, true, names::Timer, {}},
        {"not the level clock", true, true, false, tags::Timer, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelClock l;
        l.cd.ICE1 = c.ice1;
        l.cd.ICE2 = c.ice2;
        l.cd.Valdora = c.valdora;
        l.cd.timeLeft = 41.5f;
        engine::GameObject& finish = l.w.object("Finish");
        finish.setTag(c.volumeTag);
        // Far enough ahead that the liner, which starts at the origin, does not touch the volume
        // in the first three steps.
        finish.setPosition({0.0f, 0.0f, 40.0f});
        auto& box = finish.addComponent<engine::BoxCollider>();
        box.setBox({}, {20.0f, 20.0f, 1.0f});
        box.setTrigger(true);
        l.start();
        l.steps(3);
        EXPECT_TRUE(loads(l.w).empty());
        l.liner.setPosition({0.0f, 0.0f, 40.0f});  // across the line
        // The fourth step reports the contact, although the liner was set down on the line and did
        // not travel there.
        l.steps(1);
        EXPECT_EQ(loads(l.w), c.loads);
        engine::Prefs& prefs = l.w.app().prefs();
        const CountdownStatics& s = Countdown::statics(l.w.app());
        // The tag is compared as a string, since comparing two plain character pointers would
        // compare addresses.
        const bool first = c.valdora && c.ice1 && c.volumeTag == std::string(tags::Timer);
        const bool second = c.valdora && c.ice2 && c.volumeTag == std::string(tags::Timer);
        EXPECT_EQ(prefs.hasKey(prefkeys::FastesttimeV2), first);
        EXPECT_EQ(prefs.hasKey(prefkeys::FastesttimeV22), second);
        // Four steps have been counted: 41.5 + 0.08 = 41.58. The tolerance below is far smaller
        // than one step, so this also fixes that the clock advances before the contact of the same
        // step is handled. A script not marked as the level clock adds nothing.
        const float time = c.valdora ? 41.5f + 4 * kD : 41.5f;
        if (first) {
            EXPECT_NEAR(prefs.getFloat(prefkeys::FastesttimeV2), time, 1e-4f);
        }
        if (second) {
            EXPECT_NEAR(prefs.getFloat(prefkeys::FastesttimeV22), time, 1e-4f);
        }
        // The class-wide value must be the very number that was stored, and stays 0 for a level
        // that was not finished.
        EXPECT_EQ(s.fastesttime, first ? prefs.getFloat(prefkeys::FastesttimeV2) : 0.0f);
        EXPECT_EQ(s.fastesttime2, second ? prefs.getFloat(prefkeys::FastesttimeV22) : 0.0f);
    }
}

TEST(CountdownStatics, OutliveTheSceneButNotTheApplication) {
    {
        // The inner block ends this world, and its application with it, before the second one is
        // made.
        TestWorld w({}, registerGameComponents);
        Countdown::statics(w.app()).MostLivesSaved = 1234.5f;
        w.app().emptyScene("Next");
        EXPECT_EQ(Countdown::statics(w.app()).MostLivesSaved, 1234.5f);
    }
    // A new application begins with zeros, so the 1234.5 from before must not show up here.
    TestWorld fresh({}, registerGameComponents);
    const CountdownStatics& s = Countdown::statics(fresh.app());
    EXPECT_EQ(s.MostLivesSaved, 0.0f);
    EXPECT_EQ(s.Lifeboatrescues, 0.0f);
    EXPECT_EQ(s.fastesttime, 0.0f);
    EXPECT_EQ(s.fastesttime2, 0.0f);
}

}  // namespace
}  // namespace valdora
