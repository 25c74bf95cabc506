// The craft's condition: tagged hits (armour first), pick-ups, the 1.2-second cycle with its
// fuel rules, damage effects, the fuel alarm's dead band, the crash, and the bars on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_registry.h"
#include "combat/HealthPLUI.h"
#include "combat/Heathbar.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "rescue/template_world.h"
#include "sinking/Fanrotate.h"
#include "sinking/sinking_support.h"

namespace valdora {
namespace {

using rescue_tests::templateOf;
using sinking_test::activeEvent;
using sinking_test::traceTimes;
using testing_support::TestWorld;

// A helicopter with every object its Heathbar names, started and settled in its first frame.
class Craft {
public:
    // Stores the preference before the Heathbar exists and wakes the helicopter last, once every
    // reference is filled, so its start sees the finished setup. An extrafuel of 0 stores nothing
    // at all, which is the missing-key case.
    explicit Craft(int extrafuel = 0)
        : w({}, registerGameComponents, {templateOf("Wreck", "Untagged", {{"RigidBody", {}}})}) {
        if (extrafuel) w.app().prefs().setInt(prefkeys::extrafuel, extrafuel);
        heli = &w.object("Heli");
        body = &heli->addComponent<engine::RigidBody>();
        // Kinematic, without gravity, held on all six axes and with the fan off: the crash must
        // reverse each of these, so the crash test can tell that it did.
        body->setKinematic(true);
        body->setUseGravity(false);
        body->setConstraints({true, true, true, true, true, true});
        fan = &heli->addComponent<Fanrotate>();
        fan->setEnabled(false);
        bar = &heli->addComponent<Heathbar>();
        bar->PlaneCrash = {{"Wreck"}};
        bar->playsoundclip = {{"Crash1"}};
        // Runs in step with the names below: entry i of one belongs to entry i of the other, so
        // both lists must be changed together.
        engine::ObjectRef* named[] = {&bar->Bulletdam1, &bar->Bulletdam2, &bar->Bulletdam3, &bar->Bulletdam4,
                                      &bar->Bulletdam5, &bar->Fuelalarm,  &bar->Cam1,       &bar->Cam2,
                                      &bar->Cam3,       &bar->Cam4,       &bar->CANvas1,    &bar->CANvas2};
        const char* names[] = {"Dam1", "Dam2", "Dam3", "Dam4", "Dam5",   "Alarm",
                               "Cam1", "Cam2", "Cam3", "Cam4", "Panel1", "Panel2"};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            engine::GameObject& o = w.object(names[i]);
            w.wake(o);
            *named[i] = &o;
        }
        // Hidden beforehand, so that finding it shown after a crash proves the crash switched it
        // on.
        bar->Cam1->setActive(false);
        w.wake(*heli);
        w.frames(1);
    }

    HeathbarStatics& values() { return Heathbar::statics(w.app()); }
    // The name must belong to an object in the scene, because the lookup's result is used without
    // a null check.
    bool shown(const char* name) { return w.scene().findByPath(name)->activeSelf(); }
    // Plays on to `t` game seconds after the scene started.
    void until(double t) {
        while (w.app().time().now < t - 1e-9) w.frames(1);
    }
    // A tagged object entering the craft's volume.
    void hit(const std::string& tag) {
        // Calls the handler directly, without playing a frame, so a test can read the values as
        // they are before the next cycle corrects them.
        engine::GameObject& o = w.object("Hit");
        o.setTag(tag);
        bar->onTriggerEnter(o);
    }

    TestWorld w;
    engine::GameObject* heli = nullptr;
    engine::RigidBody* body = nullptr;
    Fanrotate* fan = nullptr;
    Heathbar* bar = nullptr;
};

TEST(HeathbarHits, ArmourTakesTheHitFirstAndKeepsWhatItCannotAbsorb) {
    struct Case {
        const char* tag;
        int armour, health;              // before the hit
        int armourAfter, healthAfter;    // at once
        int armourCycled, healthCycled;  // after the next cycle
    };
    // damage 20, damagegun 7, ICBMdamage 30, ICBMdamagelarge 60, damageAAplane 15, boost 10.
    const Case cases[] = {
        {"Bullet", 100, 100, 80, 100, 80, 100},   {"Missile", 100, 100, 80, 100, 80, 100},
        {"AAbullet", 100, 100, 93, 100, 93, 100}, {"ICBMsmall", 100, 100, 70, 100, 70, 100},
        {"ICBMBig", 100, 100, 40, 100, 40, 100},  {"Bullet", 5, 100, -15, 100, 0, 100},
        {"Bullet", 0, 100, 0, 80, 0, 80},         {"ICBMBig", -15, 50, -15, -10, 0, 0},
        {"AAPlane", 100, 100, 100, 85, 100, 85},  {"Health", 100, 95, 100, 105, 100, 100},
        {"Health", 100, 50, 100, 60, 100, 60},    {"Enemy", 100, 100, 100, 100, 100, 100},
    };
    // Each row gets a craft of its own. A Bullet on armour 5 leaves 5 - 20 = -15 and health
    // untouched, and the cycle lifts the armour to 0. Armour at or below 0 absorbs nothing, so
    // ICBMBig takes health from 50 to -10. AAPlane passes armour by, and Health may reach 105
    // until the cycle cuts it to 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " on armour " + std::to_string(c.armour));
        Craft craft;
        Heathbar& b = *craft.bar;
        b.damage = 20;
        b.damagegun = 7;
        b.ICBMdamage = 30;
        b.ICBMdamagelarge = 60;
        b.damageAAplane = 15;
        craft.values().curArmor = c.armour;
        craft.values().curHealth = c.health;
        craft.hit(c.tag);
        EXPECT_EQ(craft.values().curArmor, c.armourAfter);
        EXPECT_EQ(craft.values().curHealth, c.healthAfter);
        // Just past the first cycle at 8 s and well before the second at 9.2 s, so exactly one
        // cycle has run.
        craft.until(8.05);
        EXPECT_EQ(craft.values().curArmor, c.armourCycled);
        EXPECT_EQ(craft.values().curHealth, c.healthCycled);
        // The full bar is 94 wide, so armour 80 gives 75.2.
        EXPECT_FLOAT_EQ(b.armorBarLength, float(c.armourCycled) / 100.0f * 94.0f);
    }
}

TEST(HeathbarCycle, FirstAfterEightSecondsThenEvery1_2WithTheFuelCutTo120Before) {
    Craft craft;
    EXPECT_EQ(craft.values().curfuel, 150);
    // With the first cycle due at 8 s, the timer stands at about 0.85 here and at 0.75 at the next
    // stop, on either side of the 0.8 limit.
    craft.until(7.15);
    EXPECT_EQ(craft.values().curfuel, 150) << "the surplus lasts until the timer falls below 0.8";
    craft.until(7.25);
    EXPECT_EQ(craft.values().curfuel, 120);
    craft.until(11.0);
    const std::vector<double> stored = traceTimes(craft.w, "\"key\":\"playerfuel\"");
    // Cycles at 8.0, 9.2 and 10.4 s fit before 11 s. This stops the test on any other count, since
    // the entries are indexed below.
    ASSERT_EQ(stored.size(), 3u);
    const double frame = 1.0 / 60.0;
    // A cycle can only run on a frame, so it may come up to one frame late.
    EXPECT_NEAR(stored[0], 8.0, frame + 1e-4);
    EXPECT_NEAR(stored[1] - stored[0], 1.2, frame + 1e-4);
    EXPECT_NEAR(stored[2] - stored[1], 1.2, frame + 1e-4);
    // One unit burns per cycle, so three cycles take the 120 left after the cut to 117.
    EXPECT_EQ(craft.values().curfuel, 117);
    EXPECT_FLOAT_EQ(craft.w.app().prefs().getFloat(prefkeys::playerfuel), 117.0f / 120.0f * 94.0f);
    EXPECT_FLOAT_EQ(craft.w.app().prefs().getFloat(prefkeys::playerhealth), 94.0f);
    EXPECT_FLOAT_EQ(craft.w.app().prefs().getFloat(prefkeys::playerarmor), 94.0f);
}

TEST(HeathbarCycle, FuelBurnsOutInAbout144SecondsAndGoesOnBelowZeroUnlessExtraFuelIsStored) {
    for (int extrafuel : {0, 1}) {
        SCOPED_TRACE(extrafuel ? "extrafuel stored" : "extrafuel missing");
        Craft craft(extrafuel);
        EXPECT_EQ(craft.bar->ExtraFuel, extrafuel);
        // The limit of 160 s lies beyond the expected 152. A negative result means the condition
        // was never met, which is what the stored extra fuel must give.
        const double empty = sinking_test::playUntil(
            craft.w, [&] { return craft.values().curfuel <= 0; }, 160.0);
        if (extrafuel) {
            EXPECT_LT(empty, 0.0) << "no fuel burns";
            // The cut from 150 to 120 still happens with extra fuel; only the burning stops.
            EXPECT_EQ(craft.values().curfuel, 120);
            continue;
        }
        // 120 cycles of about 1.2 s from the cut to 120, the first at 8 s.
        EXPECT_NEAR(empty - 8.0, 144.0, 1.5);
        EXPECT_FLOAT_EQ(craft.bar->fuelBarLength, 0.0f);
        // A wait of 1.25 s covers one more cycle. Neither the fuel nor the bar stops at zero: -1
        // gives a width of about -0.78.
        craft.until(empty + 1.25);
        EXPECT_EQ(craft.values().curfuel, -1);
        EXPECT_FLOAT_EQ(craft.bar->fuelBarLength, -94.0f / 120.0f);
    }
}

TEST(HeathbarCycle, FuelAlarmHasADeadBandAtExactly30) {
    Craft craft(1);  // no burn, so each cycle sees the fuel as set
    struct Step {
        int fuel;
        bool alarm;
    };
    // Below 30 the alarm goes on, above 30 it goes off, and at exactly 30 it keeps its last state.
    // That is why 30 appears three times with different answers, and why the steps cannot be
    // reordered.
    const Step steps[] = {{30, false}, {29, true}, {30, true}, {20, true}, {31, false}, {30, false}};
    craft.until(7.5);  // past the cut to 120
    for (const Step& s : steps) {
        SCOPED_TRACE("fuel " + std::to_string(s.fuel));
        craft.values().curfuel = s.fuel;
        craft.until(craft.w.app().time().now + 1.25);  // at least one cycle
        EXPECT_EQ(craft.shown("Alarm"), s.alarm);
    }
}

TEST(HeathbarCycle, DamageEffectsShowAtTheirThresholdsAndStayShown) {
    struct Case {
        int armour, health;
        std::vector<const char*> shown;
    };
    // Armour and health have separate effects, and each row sits on or just under a limit: armour
    // 50 shows nothing while 49 shows Dam4, and health 90 shows nothing while 89 shows Dam2. Lower
    // values add effects to those already due.
    const Case cases[] = {
        {50, 90, {}},        {49, 90, {"Dam4"}},          {9, 90, {"Dam4", "Dam1"}},
        {100, 89, {"Dam2"}}, {100, 39, {"Dam2", "Dam3"}}, {100, 19, {"Dam2", "Dam3", "Dam5"}},
    };
    const char* all[] = {"Dam1", "Dam2", "Dam3", "Dam4", "Dam5"};
    for (const Case& c : cases) {
        SCOPED_TRACE("armour " + std::to_string(c.armour) + ", health " + std::to_string(c.health));
        Craft craft;
        for (const char* name : all) EXPECT_FALSE(craft.shown(name)) << name << " is hidden on start";
        craft.values().curArmor = c.armour;
        craft.values().curHealth = c.health;
        craft.until(8.05);
        // Both are refilled before the cycle at 9.2 s, so an effect still shown after it was not
        // taken back by the recovery.
        craft.values().curArmor = 100;
        craft.values().curHealth = 100;
        craft.until(9.25);
        for (const char* name : all) {
            // The string_view makes the search compare the text of the names instead of their
            // addresses.
            const bool expected = std::find(c.shown.begin(), c.shown.end(), std::string_view(name)) != c.shown.end();
            EXPECT_EQ(craft.shown(name), expected) << name;
        }
    }
}

TEST(HeathbarCrash, HealthOfOneFliesOnAndNoneCrashesOnceIntoAFallingWreck) {
    // The lowest health that must not crash. Several cycles pass by 12 s without a wreck, and the
    // body and fan stay as they were set up.
    Craft one;
    one.values().curHealth = 1;
    one.until(12.0);
    EXPECT_TRUE(one.w.traceLines("\"spawn\"").empty());
    EXPECT_TRUE(one.body->isKinematic());
    EXPECT_FALSE(one.fan->enabled());

    Craft craft;
    // Flown on a path, as a kinematic craft is: its body takes the velocity of the moves.
    craft.values().curHealth = 0;
    const engine::Vec3 flight{4.0f, 0.0f, 9.0f};
    // Moves the craft along a straight line until the wreck appears. The crash is due at the cycle
    // at 8 s, and the limit of 9 s ends the loop if it never comes.
    while (craft.w.traceLines("\"spawn\"").empty() && craft.w.app().time().now < 9.0) {
        const auto t = float(craft.w.app().time().now);
        craft.heli->setPosition(engine::Vec3(3.0f, 40.0f, -2.0f) + flight * t);
        craft.w.frames(1, sinking_test::kStepFps);
    }
    const std::vector<std::string> spawns = craft.w.traceLines("\"spawn\"");
    ASSERT_EQ(spawns.size(), 1u);
    engine::GameObject* wreck = craft.w.scene().findByName("Wreck");
    ASSERT_NE(wreck, nullptr);
    EXPECT_NEAR(wreck->position().y, 40.0f, 0.5f);
    // After 8 s at 4 units a second from x = 3 the craft is at 35, and the wreck must appear there
    // rather than where the flight began.
    EXPECT_NEAR(wreck->position().x, 3.0f + 4.0f * 8.0f, 0.5f);
    // The wreck has to carry on with the craft's speed, which comes only from the position changes
    // made in the loop.
    const engine::Vec3 v = wreck->getComponent<engine::RigidBody>()->velocity();
    EXPECT_NEAR(v.x, 4.0f, 0.2f);
    EXPECT_NEAR(v.z, 9.0f, 0.2f);

    EXPECT_TRUE(craft.body->useGravity());
    EXPECT_FALSE(craft.body->isKinematic());
    EXPECT_EQ(craft.body->constraints(), engine::RigidBody::Constraints{});
    EXPECT_TRUE(craft.fan->enabled());
    EXPECT_TRUE(craft.shown("Cam1"));
    for (const char* off : {"Cam2", "Cam3", "Cam4", "Panel1", "Panel2"}) EXPECT_FALSE(craft.shown(off)) << off;

    // Health stays at 0 through about ten more cycles, any of which would spawn again if the crash
    // were not limited to once.
    craft.until(20.0);
    EXPECT_EQ(craft.w.traceLines("\"spawn\"").size(), 1u) << "the crash happens once";
    const std::vector<double> crashAt = traceTimes(craft.w, "\"template\":\"Wreck\"");
    const std::vector<double> sound = traceTimes(craft.w, "\"clip\":\"Crash1\"");
    ASSERT_EQ(sound.size(), 1u);
    // The sound follows the wreck by 4 seconds, give or take a frame.
    EXPECT_NEAR(sound[0] - crashAt[0], 4.0, 1.0 / 60.0 + 1e-4);
    EXPECT_EQ(craft.w.log(), "");
}

TEST(HeathbarCrash, EmptyListsWarnAndTheRestOfTheCrashStillHappens) {
    Craft craft;
    // Emptied after the craft's first frame but before the cycle that crashes it, which is when
    // the lists matter.
    craft.bar->PlaneCrash.clear();
    craft.bar->playsoundclip.clear();
    craft.values().curHealth = 0;
    // The crash at 8 s puts the sound at 12 s, so by 13 s both lists have had their turn and both
    // warnings must be in the log.
    craft.until(13.0);
    EXPECT_TRUE(craft.w.traceLines("\"spawn\"").empty());
    EXPECT_TRUE(craft.w.traceLines("\"sound\"").empty());
    // The fan shows that the crash ran on past the empty list.
    EXPECT_TRUE(craft.fan->enabled());
    EXPECT_NE(craft.w.log().find("Heathbar on Heli: PlaneCrash is empty"), std::string::npos) << craft.w.log();
    EXPECT_NE(craft.w.log().find("Heathbar on Heli: playsoundclip is empty"), std::string::npos) << craft.w.log();
}

TEST(HealthPLUI, BarsKeepTheirSizeForASecondThenShowStoredWidthsUntilTheFirstCycleStoresNew) {
    Craft craft;
    // What the previous run left behind.
    craft.w.app().prefs().setFloat(prefkeys::playerhealth, 40.0f);
    craft.w.app().prefs().setFloat(prefkeys::playerarmor, 30.0f);
    craft.w.app().prefs().setFloat(prefkeys::playerfuel, 20.0f);
    engine::GameObject& panel = craft.w.object("Bars");
    auto& ui = panel.addComponent<HealthPLUI>();
    std::vector<engine::RectTransform*> rects;
    // The order is health, armour, fuel, so rects[0] to rects[2] match the stored 40, 30 and 20.
    for (engine::ObjectRef* ref : {&ui.loadbarH, &ui.loadbarA, &ui.loadbarF}) {
        engine::GameObject& o = craft.w.object("Bar", &panel);
        rects.push_back(&o.addComponent<engine::RectTransform>());
        // A size unlike any stored width, and a height other than 23, so that the first update
        // shows in both directions.
        rects.back()->setSize({50.0f, 10.0f});
        *ref = &o;
    }
    craft.w.wake(panel);
    const double started = craft.w.app().time().now;
    // Looks just before and just after one second from the panel's start, which is not the start
    // of the scene.
    craft.until(started + 0.95);
    for (auto* r : rects) EXPECT_EQ(r->size(), engine::Vec2(50.0f, 10.0f));
    craft.until(started + 1.05);
    EXPECT_EQ(rects[0]->size(), engine::Vec2(40.0f, 23.0f));
    EXPECT_EQ(rects[1]->size(), engine::Vec2(30.0f, 23.0f));
    EXPECT_EQ(rects[2]->size(), engine::Vec2(20.0f, 23.0f));
    // The craft's first cycle at 8 s overwrites the old widths, and the extra quarter second gives
    // the bars time to pick them up. One unit of fuel has burnt by then, so that bar is 119/120 of
    // 94, about 93.2.
    craft.until(8.0 + 0.25);
    EXPECT_EQ(rects[0]->size(), engine::Vec2(94.0f, 23.0f));
    EXPECT_EQ(rects[2]->size(), engine::Vec2(119.0f / 120.0f * 94.0f, 23.0f));
}

}  // namespace
}  // namespace valdora
