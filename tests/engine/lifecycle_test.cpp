// The order and conditions in which the engine calls a script's hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "support/test_world.h"
#include "tests/engine/core_scripts.h"

namespace {

using core_test::hookLog;
using core_test::Recorder;
using engine::GameObject;
using testing_support::TestWorld;
using Lines = std::vector<std::string>;

// The lines of one script, in order.
Lines linesOf(const Lines& all, const std::string& id) {
    Lines out;
    for (const std::string& l : all)
        if (l.rfind(id + ".", 0) == 0) out.push_back(l);
    return out;
}

int countOf(const Lines& lines, const std::string& hook) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find("." + hook + "@") != std::string::npos;
    }));
}

TEST(Lifecycle, AwakeRunsForDisabledScriptsButStartWaitsUntilEnabled) {
    TestWorld w;
    GameObject& ship = w.object("Ship");
    auto& on = ship.addComponent<Recorder>();
    on.id = "on";
    auto& off = ship.addComponent<Recorder>();
    off.id = "off";
    off.setEnabled(false);
    w.wake(ship);
    EXPECT_EQ(hookLog(w.app()), (Lines{"on.awake@0", "off.awake@0"}));

    w.frames(2);
    EXPECT_EQ(linesOf(hookLog(w.app()), "on"),
              (Lines{"on.awake@0", "on.start@1", "on.update@1", "on.fixed@2", "on.update@2"}));
    w.frames(20);
    EXPECT_EQ(linesOf(hookLog(w.app()), "off"), Lines{"off.awake@0"});
    EXPECT_FALSE(off.started());

    off.setEnabled(true);
    w.frames(1);
    // Frame 23 has a physics step: start comes before it.
    EXPECT_EQ(linesOf(hookLog(w.app()), "off"),
              (Lines{"off.awake@0", "off.start@23", "off.fixed@23", "off.update@23"}));
}

// Every way an object can first become active gives one awake at that moment, and start
// before the first step or update after it; later activations give neither again.
TEST(Lifecycle, AwakeRunsWhenTheObjectFirstBecomesActive) {
    struct Case {
        const char* name;
        // Builds the tree under `root`; returns the object carrying the script and how to
        // make it active.
        std::function<GameObject&(TestWorld&, GameObject& root, std::function<void()>& activate)> build;
    };
    const std::vector<Case> cases = {
        {"own flag",
         [](TestWorld& w, GameObject& root, std::function<void()>& activate) -> GameObject& {
             GameObject& boat = w.scene().createObject("Boat", &root, false);
             activate = [&boat] { boat.setActive(true); };
             return boat;
         }},
        {"parent's flag",
         [](TestWorld& w, GameObject& root, std::function<void()>& activate) -> GameObject& {
             GameObject& deck = w.scene().createObject("Deck", &root, false);
             GameObject& boat = w.object("Boat", &deck);
             activate = [&deck] { deck.setActive(true); };
             return boat;
         }},
        {"root's own flag",
         [](TestWorld& w, GameObject&, std::function<void()>& activate) -> GameObject& {
             GameObject& boat = w.scene().createObject("Boat", nullptr, false);
             activate = [&boat] { boat.setActive(true); };
             return boat;
         }},
        {"moved from an inactive parent to an active one",
         [](TestWorld& w, GameObject& root, std::function<void()>& activate) -> GameObject& {
             GameObject& store = w.scene().createObject("Store", nullptr, false);
             GameObject& boat = w.object("Boat", &store);
             activate = [&boat, &root] { boat.setParent(&root); };
             return boat;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& root = w.object("Root");
        std::function<void()> activate;
        GameObject& boat = c.build(w, root, activate);
        auto& rec = boat.addComponent<Recorder>();
        rec.id = "B";
        for (GameObject* r : w.scene().roots()) w.wake(*r);
        w.frames(3);
        EXPECT_TRUE(linesOf(hookLog(w.app()), "B").empty());

        activate();
        ASSERT_TRUE(boat.activeInHierarchy());
        EXPECT_EQ(linesOf(hookLog(w.app()), "B"), Lines{"B.awake@3"});
        w.frames(1);
        EXPECT_EQ(linesOf(hookLog(w.app()), "B"), (Lines{"B.awake@3", "B.start@4", "B.fixed@4", "B.update@4"}));

        boat.setActive(false);
        w.frames(2);
        boat.setActive(true);
        boat.setParent(&root);
        w.frames(2);
        const Lines mine = linesOf(hookLog(w.app()), "B");
        EXPECT_EQ(countOf(mine, "awake"), 1);
        EXPECT_EQ(countOf(mine, "start"), 1);
        EXPECT_EQ(countOf(mine, "update"), 3);
    }
}

// Hides its own object while waking, as a script that keeps itself for later does.
class HidesItself : public engine::Script {
public:
    const char* typeName() const override { return "HidesItself"; }
    void awake() override { object().setActive(false); }
};

TEST(Lifecycle, ScriptsBesideOneThatHidesItsObjectInAwakeStillWakeBeforeTheyStart) {
    TestWorld w;
    GameObject& crate = w.object("Crate");
    crate.addComponent<HidesItself>();
    auto& rec = crate.addComponent<Recorder>();
    rec.id = "late";
    w.wake(crate);
    ASSERT_FALSE(crate.activeSelf());
    w.frames(1);
    crate.setActive(true);
    w.frames(1);
    const Lines mine = linesOf(hookLog(w.app()), "late");
    ASSERT_FALSE(mine.empty());
    EXPECT_EQ(mine.front(), "late.awake@1");
    EXPECT_EQ(countOf(mine, "awake"), 1);
    EXPECT_EQ(countOf(mine, "start"), 1);
}

TEST(Lifecycle, DisablingStopsOnlyStepAndUpdateAndKeepsFields) {
    TestWorld w;
    GameObject& o = w.object("Engine");
    auto& rec = o.addComponent<Recorder>();
    rec.id = "E";
    w.wake(o);
    w.frames(6);
    ASSERT_EQ(rec.updates, 6);
    ASSERT_EQ(rec.fixedUpdates, 5);

    rec.setEnabled(false);
    w.frames(30);
    EXPECT_EQ(rec.updates, 6);
    EXPECT_EQ(rec.fixedUpdates, 5);
    EXPECT_EQ(rec.id, "E");

    rec.setEnabled(true);
    w.frames(6);
    EXPECT_EQ(rec.updates, 12);
    EXPECT_EQ(rec.fixedUpdates, 10);
    EXPECT_EQ(countOf(hookLog(w.app()), "start"), 1);
}

// Turns two scripts after it on and off from inside its own step, at its given step.
class Switcher : public engine::Script {
public:
    const char* typeName() const override { return "Switcher"; }
    engine::Script* enable = nullptr;
    engine::Script* disable = nullptr;
    int at = -1;
    int steps = 0;
    void fixedUpdate() override {
        if (++steps == at) {
            enable->setEnabled(true);
            disable->setEnabled(false);
        }
    }
};

// A script with no hooks of its own, which the passes may leave out.
class Idle : public engine::Script {
public:
    const char* typeName() const override { return "Idle"; }
};

TEST(Lifecycle, AScriptSwitchedByAnEarlierOneInAStepFollowsTheSwitchInThatStep) {
    TestWorld w;
    GameObject& o = w.object("Bridge");
    auto& sw = o.addComponent<Switcher>();
    o.addComponent<Idle>();
    auto& on = o.addComponent<Recorder>();
    auto& off = o.addComponent<Recorder>();
    sw.enable = &off;
    sw.disable = &on;
    w.wake(o);
    w.frames(6);
    ASSERT_EQ(on.fixedUpdates, 5);
    ASSERT_EQ(off.fixedUpdates, 5);

    off.setEnabled(false);
    sw.at = sw.steps + 2;
    w.frames(6);
    EXPECT_EQ(on.fixedUpdates, 5 + 1);   // stopped in the step that switched it off
    EXPECT_EQ(off.fixedUpdates, 5 + 4);  // and the other ran in it, after the switch
    w.frames(6);
    EXPECT_EQ(on.fixedUpdates, 6);
    EXPECT_EQ(off.fixedUpdates, 14);
}

// Two scripts on two objects and a sequence on the first, over frames whose length does
// not divide the physics step: which frames step, how often, and in what order.
TEST(Lifecycle, HookOrderFollowsThePhysicsStepPattern) {
    struct Case {
        double fps;
        float fixedStep;
        std::vector<int> stepsPerFrame;
        float frameDelta;  // what update sees
    };
    const std::vector<Case> cases = {
        {60.0, 0.02f, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}, 1.0f / 60.0f},
        {30.0, 0.02f, {1, 2, 2, 1, 2, 2}, 1.0f / 30.0f},
        {120.0, 0.02f, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}, 1.0f / 120.0f},
        // A long frame counts as 0.1 s.
        {2.0, 0.02f, {5, 5, 5}, 0.1f},
        // No more than eight steps in one frame, and no debt carried beyond one step.
        {10.0, 0.01f, {8, 8, 8}, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, step " << c.fixedStep);
        engine::AppConfig config;
        config.fixedStep = c.fixedStep;
        TestWorld w(config);
        GameObject& a = w.object("A");
        auto& ra = a.addComponent<Recorder>();
        ra.id = "A";
        GameObject& b = w.object("B");
        auto& rb = b.addComponent<Recorder>();
        rb.id = "B";
        w.wake(a);
        w.wake(b);
        int gone = 0;
        ra.run(ra.forever("seq", &gone));

        Lines expected = {"A.awake@0", "B.awake@0", "A.seq#0@0"};
        for (std::size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
            const std::string at = "@" + std::to_string(i + 1);
            if (i == 0) expected.insert(expected.end(), {"A.start" + at, "B.start" + at});
            for (int s = 0; s < c.stepsPerFrame[i]; ++s)
                expected.insert(expected.end(), {"A.fixed" + at, "B.fixed" + at});
            expected.insert(expected.end(), {"A.update" + at, "B.update" + at, "A.seq#" + std::to_string(i + 1) + at});
        }
        w.frames(static_cast<int>(c.stepsPerFrame.size()), c.fps);
        EXPECT_EQ(hookLog(w.app()), expected);
        EXPECT_FLOAT_EQ(ra.fixedDelta, c.fixedStep);
        EXPECT_FLOAT_EQ(ra.updateDelta, c.frameDelta);
    }
}

TEST(Lifecycle, DisabledScriptsStillReceiveTriggerContacts) {
    TestWorld w;
    // A static trigger volume and a body resting inside it, neither moved by gravity.
    GameObject& finish = w.object("Finish");
    auto& volume = finish.addComponent<engine::BoxCollider>();
    volume.setBox({0, 0, 0}, {4, 4, 4});
    volume.setTrigger(true);
    auto& atFinish = finish.addComponent<Recorder>();
    atFinish.id = "finish";
    atFinish.setEnabled(false);

    GameObject& liner = w.object("Liner");
    auto& body = liner.addComponent<engine::RigidBody>();
    body.setUseGravity(false);
    liner.addComponent<engine::BoxCollider>().setBox({0, 0, 0}, {1, 1, 1});
    auto& onLiner = liner.addComponent<Recorder>();
    onLiner.id = "liner";
    onLiner.setEnabled(false);
    w.wake(finish);
    w.wake(liner);

    w.frames(3);
    ASSERT_FALSE(atFinish.contacts.empty());
    EXPECT_EQ(atFinish.contacts.front(), "triggerEnter:Liner");
    ASSERT_FALSE(onLiner.contacts.empty());
    EXPECT_EQ(onLiner.contacts.front(), "triggerEnter:Finish");
    EXPECT_EQ(atFinish.updates + atFinish.fixedUpdates + onLiner.updates + onLiner.fixedUpdates, 0);
}

}  // namespace
