// The ship's small actions: awards on start, horn and firework cool-downs, the spotlight,
// Escape, the menu button and erasing the records. Handlers are pressed by their bound
// names.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "rescue/ShipFeatures.h"
#include "support/test_world.h"
#include "template_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

// Goes through a binding with the script and handler names, as a button does, so a renamed handler
// fails the asserted presses. The action has run by the time this returns.
bool press(engine::GameObject& on, const char* handler) {
    return engine::HandlerBinding{engine::ObjectRef(&on), "ShipFeatures", handler}.invoke();
}

TEST(ShipFeaturesAwards, RescueAwardShowsAboveSevenHidesBelowAndSevenLeavesItAlone) {
    struct Case {
        const char* what;
        std::optional<float> lifeRescued;  // none: the key is absent
        bool shopMenuSelect;
        bool authoredActive;
        bool expectedActive;
    };
    // Most rows author the awards in the opposite of the expected state, so that a switch has to
    // happen. Exactly 7 is run from both states, because neither the showing nor the hiding rule
    // covers it. The last two rows use values that would change the awards if ShopMenuSelect were
    // set.
    const Case cases[] = {
        {"no record hides", std::nullopt, true, true, false},
        {"0 hides", 0.0f, true, true, false},
        {"just below 7 hides", 6.99f, true, true, false},
        {"exactly 7 leaves shown", 7.0f, true, true, true},
        {"exactly 7 leaves hidden", 7.0f, true, false, false},
        {"just above 7 shows", 7.01f, true, false, true},
        {"8 shows", 8.0f, true, false, true},
        {"without ShopMenuSelect nothing changes", 8.0f, false, false, false},
        {"without ShopMenuSelect nothing changes either way", 0.0f, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w({}, registerGameComponents);
        // The key is left unwritten for the no-record row, which must then behave like a stored 0.
        if (c.lifeRescued) w.app().prefs().setFloat(prefkeys::LifeRescued, *c.lifeRescued);
        engine::GameObject& menu = w.object("Menu");
        auto& sf = menu.addComponent<ShipFeatures>();
        engine::GameObject& award = w.object("RescueAward");
        engine::GameObject& done = w.object("RescueAwardDONE");
        // Set before the wake, since the start step is what decides about the awards and would
        // otherwise be overwritten here.
        award.setActive(c.authoredActive);
        done.setActive(c.authoredActive);
        sf.RescueAward = &award;
        sf.RescueAwardDONE = &done;
        sf.ShopMenuSelect = c.shopMenuSelect;
        w.wake(menu);
        w.frames(1);
        EXPECT_EQ(award.activeSelf(), c.expectedActive);
        EXPECT_EQ(done.activeSelf(), c.expectedActive);
        // The record is copied into Rescuedmen only under ShopMenuSelect, so the other rows have
        // nothing to compare.
        if (c.shopMenuSelect) {
            EXPECT_EQ(sf.Rescuedmen, c.lifeRescued.value_or(0.0f));
        }
    }
}

TEST(ShipFeaturesAwards, LifeJacketIsGrantedOnlyWhereTheSceneSaysSo) {
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "granting scene" : "other scene");
        TestWorld w({}, registerGameComponents);
        engine::GameObject& o = w.object("Ship");
        o.addComponent<ShipFeatures>().LifeJacketaward = granted;
        w.wake(o);
        w.frames(1);
        // Checked apart from the value: getInt gives 0 for an absent key as well, so it alone
        // could not show that nothing was written.
        EXPECT_EQ(w.app().prefs().hasKey(prefkeys::LifeJacket), granted);
        EXPECT_EQ(w.app().prefs().getInt(prefkeys::LifeJacket), granted ? 10 : 0);
    }
}

// A ship with the script, a spotlight at a position easy to spot in the trace, and two horn clips.
// Tests change flags or the spotlight's state first, then call start(), which wakes the objects
// and runs the start step in one frame.
struct Deck {
    Deck() : ship(w.object("Ship")), sf(ship.addComponent<ShipFeatures>()), spot(w.object("Spot")) {
        spot.setPosition({3.0f, 4.0f, 5.0f});
        sf.Spot = &spot;
        sf.playsoundclip = {{"HornLow"}, {"HornHigh"}};
    }
    void start() {
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
        w.frames(1);
    }
    // Returns every sound in the trace, whatever its clip, so a wrong or doubled sound changes the
    // count too.
    std::vector<std::string> horns() const { return w.traceLines("\"ev\":\"sound\""); }

    TestWorld w{{}, registerGameComponents};
    engine::GameObject& ship;
    ShipFeatures& sf;
    engine::GameObject& spot;
};

TEST(ShipFeaturesHorn, SoundsAtTheSpotlightAndRestsEightSeconds) {
    Deck d;
    d.start();
    ASSERT_TRUE(press(d.ship, "PlayHorn"));
    // No frame has run since the press, so the horn must sound within the handler itself.
    ASSERT_EQ(d.horns().size(), 1u);
    const std::string first = d.horns()[0];
    EXPECT_TRUE(first.find("\"clip\":\"HornLow\"") != std::string::npos ||
                first.find("\"clip\":\"HornHigh\"") != std::string::npos)
        << first;
    // The position is the spotlight's and not the ship's.
    EXPECT_NE(first.find("\"pos\":[3,4,5],\"volume\":1"), std::string::npos) << first;

    d.w.seconds(7.9);
    // This press falls inside the rest and must do nothing, not even restart it: otherwise the
    // press 0.2 s later, 8.1 s after the first blast, would be refused too.
    press(d.ship, "PlayHorn");
    EXPECT_EQ(d.horns().size(), 1u);
    d.w.seconds(0.2);  // 8.1 s after the blast
    press(d.ship, "PlayHorn");
    EXPECT_EQ(d.horns().size(), 2u);
    // The second blast begins a rest of its own, so a press straight after it is silent.
    press(d.ship, "PlayHorn");
    EXPECT_EQ(d.horns().size(), 2u);
}

TEST(ShipFeaturesSpotlight, FirstPressSwitchesOnWhateverTheSceneShows) {
    for (bool authored : {false, true}) {
        SCOPED_TRACE(authored ? "authored on" : "authored off");
        Deck d;
        d.spot.setActive(authored);
        d.start();
        std::vector<bool> seen;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(press(d.ship, "Spotlight"));
            seen.push_back(d.spot.activeSelf());
        }
        // The same sequence for both authored states means the script goes by its own record of on
        // and off. Flipping the object's current state would give false first when the light was
        // authored on.
        EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    }
}

TEST(ShipFeaturesKeys, EscapeReturnsToTheMenuOrQuitsInTheMenu) {
    for (bool inmenu : {false, true}) {
        SCOPED_TRACE(inmenu ? "in the menu" : "in a level");
        Deck d;
        d.sf.inmenu = inmenu;
        d.start();
        d.w.frames(5);
        // Frames without the key must not load anything, so the load counted below comes from
        // Escape.
        EXPECT_TRUE(d.w.traceLines("\"ev\":\"load\"").empty());
        d.w.app().input().pressEscape();
        d.w.frames(1);
        EXPECT_EQ(d.w.traceLines("\"ev\":\"load\",\"name\":\"Menu\"").size(), inmenu ? 0u : 1u);
        EXPECT_EQ(d.w.app().quitRequested(), inmenu);
        // The key press must not be seen again in later frames, or the menu would be loaded once
        // more.
        d.w.frames(3);  // one press, one action
        EXPECT_EQ(d.w.traceLines("\"ev\":\"load\"").size(), inmenu ? 0u : 1u);
    }
}

TEST(ShipFeaturesKeys, MenuButtonLoadsTheMenuAndDeleteErasesEveryRecord) {
    Deck d;
    d.start();
    engine::Prefs& prefs = d.w.app().prefs();
    // One record of each stored type, float, string and int, so an erase that missed one type
    // would be caught.
    prefs.setFloat(prefkeys::HighScore1, 80.0f);
    prefs.setString(prefkeys::PlayerName, "Ada");
    prefs.setInt(prefkeys::LifeJacket, 10);
    ASSERT_TRUE(press(d.ship, "deleteit"));
    EXPECT_FALSE(prefs.hasKey(prefkeys::HighScore1));
    EXPECT_FALSE(prefs.hasKey(prefkeys::PlayerName));
    EXPECT_FALSE(prefs.hasKey(prefkeys::LifeJacket));
    ASSERT_TRUE(press(d.ship, "Menus"));
    // A count of one also shows that deleteit, pressed before, did not load the menu itself.
    EXPECT_EQ(d.w.traceLines("\"ev\":\"load\",\"name\":\"Menu\"").size(), 1u);
}

// Fireworks need a template to copy.
struct LaunchDeck {
    // The rocket template has a body without gravity, so the velocity read after a launch is the
    // one the launch gave it.
    LaunchDeck()
        : w({rescue_tests::templateOf("Rocket", "Untagged", {{"RigidBody", {{"useGravity", false}}}})}),
          ship(w.object("Ship")),
          sf(ship.addComponent<ShipFeatures>()) {
        ship.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));  // backward is world -x
        // A single template leaves no choice open, so the rockets can be found by name.
        sf.projectileL2 = {{"Rocket"}};
        sf.projectileSpeed = 30.0f;
        sf.coolDown = 1.0f;
    }
    // Makes an object with the name the script searches for. Its pitch of -60 differs from the
    // ship's yaw of 90, which lets the test tell whose rotation the rocket took and along whose
    // axis it flies.
    engine::GameObject& launchPoint() {
        engine::GameObject& p = w.object(names::FireWorkPoint1);
        p.setPosition({0.0f, 12.0f, -4.0f});
        p.setRotation(engine::eulerDegrees({-60.0f, 0.0f, 0.0f}));
        return p;
    }
    void start() {
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
        w.frames(1);
    }
    std::vector<engine::GameObject*> rockets() {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* root : w.scene().roots())
            if (root->name() == "Rocket") out.push_back(root);
        return out;
    }
    // Turns seconds into frames at 60 a second. Adding 0.5 before the cast rounds to the nearest
    // frame, so 0.9 s gives 54 even if the product lands slightly below.
    void seconds(double s) { w.frames(static_cast<int>(s * 60.0 + 0.5)); }

    rescue_tests::TemplateWorld w;
    engine::GameObject& ship;
    ShipFeatures& sf;
};

TEST(ShipFeaturesFireworks, LaunchFromTheNamedPointOncePerCoolDown) {
    LaunchDeck d;
    engine::GameObject& point = d.launchPoint();
    d.start();
    d.seconds(0.5);
    ASSERT_TRUE(press(d.ship, "FireWorks"));
    EXPECT_TRUE(d.rockets().empty()) << "within the cool-down of the scene start";
    // About 1.1 s since the start, past the cool-down of 1. The refused press at 0.5 s must not
    // have restarted the wait.
    d.seconds(0.6);
    press(d.ship, "FireWorks");
    ASSERT_EQ(d.rockets().size(), 1u);
    engine::GameObject& rocket = *d.rockets()[0];
    EXPECT_NEAR(glm::distance(rocket.position(), point.position()), 0.0f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(rocket.rotation(), point.rotation())), 1.0f, 1e-5f);
    const engine::Vec3 v = rocket.getComponent<engine::RigidBody>()->velocity();
    // Speed 30 along the ship's backward direction, world -x, although the rocket itself is turned
    // like the launch point.
    EXPECT_NEAR(glm::distance(v, engine::Vec3(-30.0f, 0.0f, 0.0f)), 0.0f, 1e-3f);
    // A launch sets the timer back to 0, so the next cool-down is counted from here: refused after
    // 0.9 s, allowed after 1.1 s.
    EXPECT_EQ(d.sf.timer, 0.0f);

    d.seconds(0.9);
    press(d.ship, "FireWorks");
    EXPECT_EQ(d.rockets().size(), 1u);
    d.seconds(0.2);
    press(d.ship, "FireWorks");
    EXPECT_EQ(d.rockets().size(), 2u);
}

TEST(ShipFeaturesFireworks, LaunchPointIsLookedUpOnEveryPressAndItsAbsenceIsLogged) {
    LaunchDeck d;
    d.start();
    // Well past the cool-down, so the missing launch point is the only thing that can stop this
    // press.
    d.seconds(2.0);
    press(d.ship, "FireWorks");
    EXPECT_TRUE(d.rockets().empty());
    EXPECT_NE(d.w.log().find("no active object named \"FireWorkPoint1\""), std::string::npos) << d.w.log();
    // The point is looked up afresh on every press: first this one, then its replacement.
    engine::GameObject& first = d.launchPoint();
    // No time has passed since the failed press, yet this one launches: a press that finds no
    // point does not use up the cool-down.
    press(d.ship, "FireWorks");
    ASSERT_EQ(d.rockets().size(), 1u);
    // The lookup passes over inactive objects, so of the two points sharing the name only the
    // second can be found.
    first.setActive(false);
    engine::GameObject& second = d.launchPoint();
    second.setPosition({50.0f, 2.0f, 0.0f});
    d.seconds(2.0);
    press(d.ship, "FireWorks");
    ASSERT_EQ(d.rockets().size(), 2u);
    // The second rocket starts at the replacement, which a launch point remembered from the
    // earlier press would not give.
    EXPECT_NEAR(glm::distance(d.rockets()[1]->position(), second.position()), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace valdora
