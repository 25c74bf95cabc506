// Timed sequences: when their steps run, and when and how they end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/world/scene.h"
#include "support/test_world.h"
#include "tests/engine/core_scripts.h"

namespace {

using core_test::FrameGuard;
using core_test::hookLog;
using core_test::Recorder;
using engine::GameObject;
using engine::Sequence;
using testing_support::TestWorld;
using Lines = std::vector<std::string>;

Lines linesOf(const Lines& all, const std::string& prefix) {
    Lines out;
    for (const std::string& l : all)
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

Recorder& recorderOn(GameObject& o, const std::string& id) {
    auto& r = o.addComponent<Recorder>();
    r.id = id;
    return r;
}

TEST(Sequence, FirstStepRunsInsideTheCallThatStartsIt) {
    TestWorld w;
    GameObject& o = w.object("Liner");
    Recorder& r = recorderOn(o, "L");
    w.wake(o);
    w.frames(3);
    int gone = 0;
    r.run(r.chain("flicker", {0.5}, &gone));
    EXPECT_EQ(r.stepFrames, std::vector<uint64_t>{3});
    EXPECT_EQ(hookLog(w.app()).back(), "L.flicker#0@3");

    // On an inactive object nothing runs at all.
    GameObject& hidden = w.scene().createObject("Hidden", nullptr, false);
    Recorder& h = recorderOn(hidden, "H");
    h.run(h.chain("never", {0.0}, &gone));
    w.frames(2);
    EXPECT_TRUE(linesOf(hookLog(w.app()), "H.never").empty());
}

TEST(Sequence, WaitLastsTheFirstFrameAtWhichItHasPassed) {
    struct Case {
        double wait;
        double fps;
        float timeScale;
        uint64_t frames;
    };
    const std::vector<Case> cases = {
        {0.0, 60, 1, 1},
        {0.001, 60, 1, 1},
        {1.0 / 60.0, 60, 1, 1},
        {0.02, 60, 1, 2},
        // Waits as the game writes them, 32-bit floats just above or below the decimal.
        {0.05f, 60, 1, 3},
        {0.1f, 60, 1, 6},
        {0.8f, 60, 1, 48},
        {5.0f, 60, 1, 300},
        // Level data gives waits like this one; as a float it lies 1.9e-7 s above 243 frames.
        {4.05f, 60, 1, 243},
        {0.05f, 30, 1, 2},
        {1.0f, 30, 1, 30},
        {0.02f, 50, 1, 1},
        {0.03f, 50, 1, 2},
        // Double speed: half the frames, and still never less than one.
        {1.0f, 60, 2, 30},
        {0.5f, 60, 2, 15},
        {0.05f, 60, 2, 2},
        {0.01f, 60, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wait " << c.wait << " at " << c.fps << " fps, time scale " << c.timeScale);
        TestWorld w;
        GameObject& o = w.object("Liner");
        Recorder& r = recorderOn(o, "L");
        w.wake(o);
        w.app().setTimeScale(c.timeScale);
        w.frames(3, c.fps);
        int gone = 0;
        r.run(r.chain("s", {c.wait}, &gone));
        w.frames(static_cast<int>(c.frames) + 2, c.fps);
        EXPECT_EQ(r.stepFrames, (std::vector<uint64_t>{3, 3 + c.frames}));
        EXPECT_EQ(gone, 1);
    }
}

// The sinking runs 157 waits back to back; each must resume on the frame that exact
// arithmetic gives, with no drift from summing frame times or from float waits.
TEST(Sequence, LongChainOfWaitsStaysOnTheFrameGrid) {
    // The waits the sinking uses, in milliseconds.
    const std::vector<int> kinds = {10,   20,   30,   50,   100,   200,   300,   500,   800,   1000,  2000, 3000,
                                    4000, 5000, 7000, 8000, 10000, 15000, 20000, 22000, 24000, 25000, 30000};
    std::vector<int> ms;
    for (int i = 0; i < 157; ++i) ms.push_back(kinds[(i * 7 + i / 23) % kinds.size()]);

    for (const int fps : {60, 50, 30}) {
        SCOPED_TRACE(testing::Message() << fps << " fps");
        std::vector<double> waits;
        std::vector<uint64_t> expected = {0};
        for (int m : ms) {
            waits.push_back(static_cast<float>(m / 1000.0));
            const int frames = std::max(1, (m * fps + 999) / 1000);
            expected.push_back(expected.back() + static_cast<uint64_t>(frames));
        }
        TestWorld w;
        GameObject& o = w.object("Liner");
        Recorder& r = recorderOn(o, "L");
        w.wake(o);
        int gone = 0;
        r.run(r.chain("sink", waits, &gone));
        w.frames(static_cast<int>(expected.back()) + 5, fps);
        EXPECT_EQ(r.stepFrames, expected);
        EXPECT_EQ(gone, 1);
        EXPECT_EQ(w.scene().sequences().running(), 0u);
    }
}

TEST(Sequence, KeepsRunningWhileItsScriptIsDisabled) {
    TestWorld w;
    GameObject& o = w.object("Liner");
    Recorder& r = recorderOn(o, "L");
    w.wake(o);
    int gone = 0;
    r.run(r.chain("s", {0.1, 0.1, 0.1}, &gone));
    r.setEnabled(false);
    w.frames(20);
    EXPECT_EQ(r.stepFrames, (std::vector<uint64_t>{0, 6, 12, 18}));
    EXPECT_EQ(r.updates, 0);
    EXPECT_EQ(gone, 1);
}

// Whatever ends a sequence, its coroutine frame goes with it and no step runs again, not
// even when the object comes back.
TEST(Sequence, EndsWhenItsObjectLeavesTheScene) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&, GameObject& ship, GameObject& deck)> act;
        int lastStep;  // the sequence steps every frame from frame 0
    };
    const std::vector<Case> cases = {
        {"object deactivated", [](TestWorld&, GameObject&, GameObject& deck) { deck.setActive(false); }, 2},
        {"ancestor deactivated", [](TestWorld&, GameObject& ship, GameObject&) { ship.setActive(false); }, 2},
        // Destroys happen at the end of the next frame, after its sequence phase.
        {"object destroyed", [](TestWorld& w, GameObject&, GameObject& deck) { w.scene().destroy(&deck); }, 3},
        {"ancestor destroyed", [](TestWorld& w, GameObject& ship, GameObject&) { w.scene().destroy(&ship); }, 3},
        {"scene replaced", [](TestWorld& w, GameObject&, GameObject&) { w.app().emptyScene("Next"); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& ship = w.object("Ship");
        GameObject& deck = w.object("Deck", &ship);
        engine::ObjectRef shipRef(&ship);
        engine::ObjectRef deckRef(&deck);
        Recorder& r = recorderOn(deck, "D");
        w.wake(ship);
        int gone = 0;
        r.run(r.forever("seq", &gone));
        w.frames(2);
        c.act(w, ship, deck);
        w.frames(3);
        EXPECT_EQ(gone, 1);
        if (shipRef && deckRef) {
            shipRef->setActive(true);
            deckRef->setActive(true);
            w.frames(3);
            EXPECT_EQ(gone, 1);
        }
        const Lines steps = linesOf(hookLog(w.app()), "D.seq#");
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), "D.seq#" + std::to_string(c.lastStep) + "@" + std::to_string(c.lastStep));
        EXPECT_EQ(w.scene().sequences().running(), 0u);
    }
}

TEST(Sequence, StartingTwiceGivesTwoIndependentRuns) {
    TestWorld w;
    GameObject& o = w.object("Horn");
    Recorder& r = recorderOn(o, "H");
    w.wake(o);
    int gone = 0;
    r.run(r.chain("blow", {0.1, 0.1}, &gone));
    w.frames(3);
    r.run(r.chain("blow", {0.1, 0.1}, &gone));
    w.frames(15);
    EXPECT_EQ(linesOf(hookLog(w.app()), "H.blow"),
              (Lines{"H.blow#0@0", "H.blow#0@3", "H.blow#1@6", "H.blow#1@9", "H.blow#2@12", "H.blow#2@15"}));
    EXPECT_EQ(gone, 2);
}

class Nesting : public Recorder {
public:
    const char* typeName() const override { return "Nesting"; }

    // Hides its own object halfway through a step; the rest of that step still runs.
    Sequence hide(int* gone) {
        FrameGuard guard(gone);
        note("hide#0");
        co_await wait(0.0);
        object().setActive(false);
        note("hide#1");
        co_await wait(0.0);
        note("hide#2");
    }
    Sequence outer(int* gone) {
        FrameGuard guard(gone);
        note("outer#0");
        co_await wait(0.0);
        run(chain("inner", {0.0}, gone));
        note("outer#1");
        co_await wait(0.0);
        note("outer#2");
    }
};

TEST(Sequence, StepThatDeactivatesItsOwnObjectEndsItWithoutDisturbingOthers) {
    TestWorld w;
    GameObject& before = w.object("Before");
    Recorder& rb = recorderOn(before, "B");
    GameObject& lamp = w.object("Lamp");
    auto& n = lamp.addComponent<Nesting>();
    n.id = "N";
    GameObject& after = w.object("After");
    Recorder& ra = recorderOn(after, "A");
    for (GameObject* o : {&before, &lamp, &after}) w.wake(*o);

    int othersGone = 0;
    int lampGone = 0;
    rb.run(rb.forever("seq", &othersGone));
    n.run(n.hide(&lampGone));
    n.run(n.forever("also", &lampGone));  // a second sequence of the same script
    ra.run(ra.forever("seq", &othersGone));
    w.frames(4);

    EXPECT_EQ(linesOf(hookLog(w.app()), "N.hide"), (Lines{"N.hide#0@0", "N.hide#1@1"}));
    EXPECT_EQ(linesOf(hookLog(w.app()), "N.also"), Lines{"N.also#0@0"});
    EXPECT_EQ(lampGone, 2);
    EXPECT_EQ(othersGone, 0);
    EXPECT_EQ(linesOf(hookLog(w.app()), "A.seq#"),
              (Lines{"A.seq#0@0", "A.seq#1@1", "A.seq#2@2", "A.seq#3@3", "A.seq#4@4"}));
    EXPECT_EQ(linesOf(hookLog(w.app()), "B.seq#").size(), 5u);
    EXPECT_EQ(w.scene().sequences().running(), 2u);
}

TEST(Sequence, StepCanStartAnotherSequence) {
    TestWorld w;
    GameObject& o = w.object("Funnel");
    auto& n = o.addComponent<Nesting>();
    n.id = "F";
    w.wake(o);
    int gone = 0;
    n.run(n.outer(&gone));
    w.frames(3);
    // The inner one's first step runs inside the outer step; its next step waits for the
    // next frame, where the two resume in the order they were started.
    EXPECT_EQ(linesOf(hookLog(w.app()), "F."),
              (Lines{"F.awake@0", "F.outer#0@0", "F.start@1", "F.update@1", "F.inner#0@1", "F.outer#1@1", "F.fixed@2",
                     "F.update@2", "F.outer#2@2", "F.inner#1@2", "F.fixed@3", "F.update@3"}));
    EXPECT_EQ(gone, 2);
}

TEST(Sequence, ResumeInTheOrderTheyWereStarted) {
    TestWorld w;
    std::vector<Recorder*> rs;
    for (const char* name : {"A", "B", "C"}) {
        GameObject& o = w.object(name);
        rs.push_back(&recorderOn(o, name));
        w.wake(o);
    }
    int gone = 0;
    for (int i : {2, 0, 1}) rs[i]->run(rs[i]->forever("s", &gone));
    w.frames(1);
    Lines stepsOfFrame1;
    for (const std::string& l : hookLog(w.app()))
        if (l.find(".s#1@1") != std::string::npos) stepsOfFrame1.push_back(l);
    EXPECT_EQ(stepsOfFrame1, (Lines{"C.s#1@1", "A.s#1@1", "B.s#1@1"}));
}

}  // namespace
