// The challenge course's volumes. Most cases hand contacts to the trigger hook directly; the
// course run at the end lets the physics world report them.
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/IceChalangeExit.h"
#include "menus/IceChallengePoints.h"
#include "menus/IceChallengePointsAdd.h"
#include "menus/menus_scripts.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;
namespace keys = prefkeys;

// Adds an object with the given name and tag to the world and wakes it. It gets no collider, so
// the physics world reports nothing for it; the tests pass it to onTriggerEnter themselves.
engine::GameObject& visitor(TestWorld& w, const char* name, const char* tag) {
    engine::GameObject& o = w.object(name);
    o.setTag(tag);
    w.wake(o);
    return o;
}

TEST(IceChallengeTest, OnlyTheObjectNamedValdoraCountsAField) {
    struct Case {
        const char* name;
        const char* tag;
        bool counts;
    };
    // The name alone decides and must match exactly: letter case and a trailing space both matter,
    // and the tag neither helps nor hinders.
    const Case cases[] = {
        {names::Valdora, "Untagged", true}, {names::Valdora, tags::Ship, true},
        {"Liner", names::Valdora, false},  // a tag is not a name
        {"valdora", "Untagged", false},     {"Valdora ", "Untagged", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.tag);
        TestWorld w({}, registerMenusScripts);
        // Starting from 4 tells the outcomes apart: a counted contact gives 5 in both places,
        // while a refused one still copies the stored 4 into Countit.
        w.app().prefs().setFloat(keys::ICE, 4.0f);
        engine::GameObject& field = w.object("IceField");
        auto& points = field.addComponent<IceChallengePoints>();
        w.wake(field);
        // Taken before the contact because a counted field is destroyed; the plain reference must
        // not be used after that, while this one then tests false.
        const engine::ObjectRef fieldRef(&field);
        engine::GameObject& other = visitor(w, c.name, c.tag);

        points.onTriggerEnter(other);
        const float expected = c.counts ? 5.0f : 4.0f;
        EXPECT_EQ(points.Countit, expected);
        EXPECT_EQ(w.app().prefs().getFloat(keys::ICE), expected);
        // The new count is stored during the contact itself, but the removal of the field is
        // checked after a frame has run.
        w.frames(1);
        EXPECT_EQ(static_cast<bool>(fieldRef), !c.counts);
    }
}

TEST(IceChallengeTest, ARunCountsEachFieldOnceAndTheCounterShowsIt) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    prefs.setFloat(keys::ICE, 9.0f);  // left by the previous run
    engine::GameObject& counter = w.object("Counter");
    auto& shown = counter.addComponent<engine::Text>();
    counter.addComponent<IceChallengePointsAdd>();
    engine::GameObject& first = w.object("IceField1");
    auto& firstPoints = first.addComponent<IceChallengePoints>();
    engine::GameObject& second = w.object("IceField2");
    auto& secondPoints = second.addComponent<IceChallengePoints>();
    w.wake(counter);
    w.wake(first);
    w.wake(second);
    engine::GameObject& liner = visitor(w, names::Valdora, tags::Ship);
    engine::GameObject& boat = visitor(w, "RescueBoat", "Untagged");

    // The first frame sets the stored 9 back to 0. Contacts have to come after it, or the reset
    // would wipe what they counted.
    w.frames(1);
    EXPECT_EQ(prefs.getFloat(keys::ICE), 0.0f);
    EXPECT_EQ(shown.text(), "0");

    firstPoints.onTriggerEnter(liner);
    // A second contact before the field is gone (another step of the same frame).
    firstPoints.onTriggerEnter(liner);
    // Still 1 and not 2: a field that has counted ignores further contacts while it waits for
    // removal.
    EXPECT_EQ(prefs.getFloat(keys::ICE), 1.0f);
    secondPoints.onTriggerEnter(boat);
    EXPECT_EQ(secondPoints.Countit, 1.0f);  // a stranger only refreshes the working copy
    w.frames(1);
    EXPECT_EQ(shown.text(), "1");

    // The boat's contact did not use up the second field, so the liner can still count it: 1 + 1 =
    // 2.
    secondPoints.onTriggerEnter(liner);
    w.frames(1);
    EXPECT_EQ(prefs.getFloat(keys::ICE), 2.0f);
    EXPECT_EQ(shown.text(), "2");
    EXPECT_EQ(w.scene().findByName("IceField1"), nullptr);
    EXPECT_EQ(w.scene().findByName("IceField2"), nullptr);
}

TEST(IceChallengeTest, TheExitReturnsToTheMenuForTheLinerOnly) {
    TestWorld w({}, registerMenusScripts);
    engine::GameObject& exitVolume = w.object("Exit");
    auto& exit = exitVolume.addComponent<IceChalangeExit>();
    w.wake(exitVolume);
    auto loads = [&] { return w.traceLines("\"ev\":\"load\""); };

    // The stranger carries the liner's name as its tag, so an exit that matched by tag would load
    // here.
    exit.onTriggerEnter(visitor(w, "Liner", names::Valdora));
    EXPECT_TRUE(loads().empty());
    exit.onTriggerEnter(visitor(w, names::Valdora, tags::Ship));
    // Must stop the test on failure, since the next check indexes the first entry.
    ASSERT_EQ(loads().size(), 1u);
    EXPECT_NE(loads()[0].find("\"name\":\"Menu\""), std::string::npos) << loads()[0];
}

TEST(IceChallengeTest, ACourseRunThroughRealVolumes) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    // Makes a box trigger centred on its object, with x as the place along the course. The caller
    // adds the script afterwards, before the object is woken.
    auto volume = [&](const char* name, float x) -> engine::GameObject& {
        engine::GameObject& o = w.object(name);
        o.setPosition(engine::Vec3(x, 0, 0));
        auto& box = o.addComponent<engine::BoxCollider>();
        box.setBox(engine::Vec3(0.0f), engine::Vec3(2, 4, 4));
        box.setTrigger(true);
        return o;
    };
    engine::GameObject& field1 = volume("IceField1", 10.0f);
    field1.addComponent<IceChallengePoints>();
    engine::GameObject& field2 = volume("IceField2", 20.0f);
    field2.addComponent<IceChallengePoints>();
    engine::GameObject& exitVolume = volume("Exit", 30.0f);
    exitVolume.addComponent<IceChalangeExit>();
    engine::GameObject& counter = w.object("Counter");
    counter.addComponent<IceChallengePointsAdd>();
    // A kinematic body without gravity stays where setPosition puts it. The z value gives each
    // craft its own lane, and both lanes run through the volumes.
    auto craft = [&](const char* name, float z) -> engine::GameObject& {
        engine::GameObject& o = w.object(name);
        o.setPosition(engine::Vec3(0, 0, z));
        o.addComponent<engine::BoxCollider>().setBox(engine::Vec3(0.0f), engine::Vec3(1.0f));
        auto& body = o.addComponent<engine::RigidBody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        return o;
    };
    engine::GameObject& liner = craft(names::Valdora, 0.0f);
    engine::GameObject& boat = craft("RescueBoat", 1.0f);
    for (engine::GameObject* o : {&field1, &field2, &exitVolume, &counter, &liner, &boat}) w.wake(*o);
    const engine::ObjectRef field1Ref(&field1), field2Ref(&field2);

    // Lets the scripts start and the count be reset before the first contact.
    w.frames(2);
    // The boat crosses the first field ahead of the liner: it must leave the field in place.
    for (float x = 0.0f; x <= 12.0f; x += 0.5f) {
        // Moves of 0.5 are shorter than a volume is wide, so none is jumped over. The run ends at
        // 12, past the first field at 10 and well short of the second at 20.
        boat.setPosition(engine::Vec3(x, 0, 1));
        w.frames(2);
    }
    EXPECT_EQ(prefs.getFloat(keys::ICE), 0.0f);
    EXPECT_TRUE(field1Ref);
    for (float x = 0.0f; x <= 30.0f; x += 0.5f) {
        liner.setPosition(engine::Vec3(x, 0, 0));
        w.frames(2);
        // The exit stands at 30; once it has asked for its scene the liner is not moved any
        // further.
        if (!w.traceLines("\"ev\":\"load\"").empty()) break;
    }
    EXPECT_EQ(prefs.getFloat(keys::ICE), 2.0f);
    EXPECT_FALSE(field1Ref);
    EXPECT_FALSE(field2Ref);
    const auto loads = w.traceLines("\"ev\":\"load\"");
    // The loop also ends when the exit never fires, so an empty list has to be caught before it is
    // indexed.
    ASSERT_FALSE(loads.empty());
    EXPECT_NE(loads[0].find("\"name\":\"Menu\""), std::string::npos) << loads[0];
}

}  // namespace
}  // namespace valdora
