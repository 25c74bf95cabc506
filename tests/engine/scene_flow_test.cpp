// Scene loads, spawns, destroys and handles: what changes when, and what reads as gone.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/world/scene.h"
#include "support/test_world.h"
#include "tests/engine/core_scripts.h"

namespace {

using core_test::hookLog;
using core_test::levelComponent;
using core_test::levelObject;
using core_test::Recorder;
using core_test::SceneWorld;
using engine::GameObject;
using engine::ObjectRef;
using testing_support::TestWorld;
using Lines = std::vector<std::string>;

// Keeps the hook lines that end in "@" plus the frame, in log order. The "@" is part of the match,
// so frame 3 does not pick up "S.update@13", and the size check stops the subtraction from
// wrapping on lines shorter than the suffix.
Lines linesAt(const Lines& all, uint64_t frame) {
    Lines out;
    const std::string at = "@" + std::to_string(frame);
    for (const std::string& l : all)
        if (l.size() >= at.size() && l.compare(l.size() - at.size(), at.size(), at) == 0) out.push_back(l);
    return out;
}

// Lives in the application's state rather than in a scene, so the count can still be read after
// the scene whose sequence raised it has been replaced.
struct Gone {
    int count = 0;
};

// Asks for one or two scene loads in its update of frame `at`, and steps a sequence every
// frame from its start on.
class Loader : public Recorder {
public:
    const char* typeName() const override { return "Loader"; }
    // The names here must match the keys given to levelComponent(), and the base call is what lets
    // "id" be set from the same list.
    void describe(engine::Fields& f) override {
        Recorder::describe(f);
        f.field("at", at);
        f.field("first", first);
        f.field("second", second);
    }
    int at = 0;
    std::string first;
    std::string second;

    void start() override {
        Recorder::start();
        // The first step runs inside run(), so a script started in frame 1 logs seq#0@1 and then
        // seq#1@2.
        run(forever("seq", &app().state<Gone>().count));
    }
    void update() override {
        Recorder::update();
        // Compares for equality, so the loads are asked for in one frame only and not again in
        // later updates.
        if (static_cast<int>(app().time().frame) != at) return;
        loadScene(first);
        note("asked");
        if (!second.empty()) loadScene(second);
        // Reaching this note shows that loadScene() returns to its caller and the rest of the
        // update still runs.
        note("after");
    }
};

class SceneFlow : public testing::Test {
protected:
    SceneFlow() {
        // Blueprints name their components by string, so the type has to be registered before a
        // scene that uses "Loader" is started.
        world.registry.add<Loader>("Loader");
        engine::SceneBlueprint harbour;
        harbour.name = "Harbour";
        engine::ObjectBlueprint caller = levelObject("Caller");
        // One update, in frame 2, asks for Open and then Ocean.
        caller.components.push_back(
            levelComponent("Loader", {{"id", "C"}, {"at", 2}, {"first", "Open"}, {"second", "Ocean"}}));
        harbour.objects = {caller, levelObject("Other", {"O"})};
        // A template is no object of the running scene: it takes a spawn() to make a copy of it,
        // child included.
        harbour.templates["Lifeboat"] = levelObject("Lifeboat", {"boat"}, {levelObject("Oar", {"oar"})});
        harbour.templates["Lifeboat"].tag = "AntHome";
        world.scenes.add(harbour);
        engine::SceneBlueprint open;
        open.name = "Open";
        open.objects = {levelObject("Gate", {"G"})};
        world.scenes.add(open);
        engine::SceneBlueprint ocean;
        ocean.name = "Ocean";
        ocean.objects = {levelObject("Sea", {"S"})};
        world.scenes.add(ocean);
    }
    SceneWorld world;
};

TEST_F(SceneFlow, LoadWaitsForTheFrameToEndAndTheLastRequestWins) {
    engine::Application& app = world.start("Harbour");
    ObjectRef caller = app.scene()->findByName("Caller");
    ASSERT_TRUE(caller);
    world.frames(2);

    // The requesting update runs on, the other scripts and the sequences still get their
    // turn, and only then does the new scene arrive.
    EXPECT_EQ(linesAt(hookLog(app), 2), (Lines{"C.fixed@2", "O.fixed@2", "C.update@2", "C.asked@2", "C.after@2",
                                               "O.update@2", "C.seq#1@2", "S.awake@2"}));
    EXPECT_EQ(app.scene()->name(), "Ocean");
    // The handle was taken from the old scene, so it reads empty as soon as the new one is in
    // place.
    EXPECT_FALSE(caller);
    // Replacing the scene ended the caller's endless sequence, exactly once.
    EXPECT_EQ(app.state<Gone>().count, 1);
    // Both requests are traced when asked, but only Ocean gets a "scene" line below: Open is
    // dropped without ever being built or woken.
    EXPECT_EQ(world.traceLines("\"ev\":\"load\""), (Lines{R"({"f":2,"t":0.0333,"ev":"load","name":"Open"})",
                                                          R"({"f":2,"t":0.0333,"ev":"load","name":"Ocean"})"}));
    EXPECT_EQ(world.traceLines("\"ev\":\"scene\""), (Lines{R"({"f":0,"t":0,"ev":"scene","name":"Harbour"})",
                                                           R"({"f":2,"t":0.0333,"ev":"scene","name":"Ocean"})"}));
    world.frames(1);
    // Ocean woke at the end of frame 2, so its scripts start in frame 3. A script gets no fixed
    // step in the frame it starts, hence no S.fixed@3.
    EXPECT_EQ(linesAt(hookLog(app), 3), (Lines{"S.start@3", "S.update@3"}));
}

TEST_F(SceneFlow, SceneThatCannotBeLoadedLeavesTheCurrentOneRunning) {
    engine::SceneBlueprint lost;
    lost.name = "Lost";
    engine::ObjectBlueprint caller = levelObject("Caller");
    caller.components.push_back(levelComponent("Loader", {{"id", "C"}, {"at", 1}, {"first", "Nowhere"}}));
    lost.objects = {caller};
    world.scenes.add(lost);
    engine::Application& app = world.start("Lost");
    world.frames(3);
    EXPECT_EQ(app.scene()->name(), "Lost");
    EXPECT_NE(world.log.str().find("cannot load scene \"Nowhere\""), std::string::npos) << world.log.str();
    // The single "scene" line is the one for Lost itself; a failed load adds none.
    EXPECT_EQ(world.traceLines("\"ev\":\"scene\"").size(), 1u);
    // The failed request was made in frame 1. Two frames later the script and its sequence are
    // still in step: #0 in frame 1, #1 in frame 2, #2 in frame 3.
    EXPECT_EQ(linesAt(hookLog(app), 3), (Lines{"C.fixed@3", "C.update@3", "C.seq#2@3"}));
}

TEST_F(SceneFlow, SpawnBuildsTheCopyAndWakesItInsideTheCall) {
    engine::Application& app = world.start("Harbour");
    world.frames(1);
    // Drops the lines of the first frame, so the comparison below sees only what spawn() itself
    // causes.
    hookLog(app).clear();
    const engine::Vec3 at{10, 0, -4};
    const engine::Quat heading = engine::eulerDegrees({0, 90, 0});
    GameObject* first = app.scene()->spawn("Lifeboat", at, heading);
    ASSERT_NE(first, nullptr);
    // No frame has run since the call, so both wakes carry frame 1, parent before child. The start
    // waits for frame 2, as checked further down.
    EXPECT_EQ(hookLog(app), (Lines{"boat.awake@1", "oar.awake@1"}));
    EXPECT_EQ(first->name(), "Lifeboat");
    EXPECT_EQ(first->tag(), "AntHome");
    ASSERT_EQ(first->children().size(), 1u);
    EXPECT_EQ(first->children()[0]->path(), "Lifeboat/Oar");
    EXPECT_NEAR(glm::distance(first->position(), at), 0.0f, 1e-5f);
    // A yaw of 90 degrees turns forward onto the right axis, which shows that the copy took the
    // heading and not only the position.
    EXPECT_NEAR(glm::distance(first->forward(), engine::kRight), 0.0f, 1e-5f);
    EXPECT_EQ(world.traceLines("\"ev\":\"spawn\""),
              Lines{R"({"f":1,"t":0.0167,"ev":"spawn","template":"Lifeboat","obj":"Lifeboat","pos":[10,0,-4]})"});

    GameObject* second = app.scene()->spawn("Lifeboat", {0, 0, 0}, engine::Quat{1, 0, 0, 0});
    // Exactly the two copies, in spawn order; the template carries the same tag but is not found.
    EXPECT_EQ(app.scene()->findAllByTag("AntHome"), (std::vector<GameObject*>{first, second}));
    world.frames(1);
    const Lines frame2 = linesAt(hookLog(app), 2);
    // Both copies have the id "boat", so their start lines are equal and have to be counted.
    EXPECT_EQ(std::count(frame2.begin(), frame2.end(), "boat.start@2"), 2);

    // An unknown template gives null and a log line, so callers must check the result.
    EXPECT_EQ(app.scene()->spawn("Raft", at, heading), nullptr);
    EXPECT_NE(world.log.str().find("no template named \"Raft\""), std::string::npos) << world.log.str();
}

// Destroys `target` as planned: (frame, delay) pairs, asked from its update.
class Wrecker : public engine::Script {
public:
    const char* typeName() const override { return "Wrecker"; }
    ObjectRef target;
    std::vector<std::pair<uint64_t, float>> plan;
    void update() override {
        // Entries for the same frame are asked in list order within one update, which lets a case
        // put a longer delay before or after a shorter one.
        for (const auto& [frame, delay] : plan)
            if (frame == app().time().frame) destroy(target, delay);
    }
};

TEST(Destroy, GoesAtTheEarliestTimeAskedFor) {
    struct Case {
        const char* name;
        std::vector<std::pair<uint64_t, float>> plan;
        uint64_t goneAfter;  // the frame at whose end the object goes
    };
    // The object goes in the frame of the request plus the delay in frames at 60 per second, and
    // the earliest such frame wins. Asked in frame 1, 1.0 s gives 1 + 60 = 61 and 0.5 s gives 1 +
    // 30 = 31; the repeat from frame 20 would give 50 and changes nothing. 4.05f lies slightly
    // above 243 frames and must still give 1 + 243 = 244, not 245.
    const std::vector<Case> cases = {
        {"end of this frame", {{1, 0.0f}}, 1},
        {"after a second", {{1, 1.0f}}, 61},
        {"shorter delay asked later", {{1, 1.0f}, {1, 0.5f}}, 31},
        {"longer delay asked later", {{1, 0.5f}, {1, 1.0f}}, 31},
        {"same delay asked again later", {{1, 0.5f}, {20, 0.5f}}, 31},
        {"end of frame asked during a delay", {{1, 0.5f}, {10, 0.0f}}, 10},
        {"float delay of six frames", {{5, 0.1f}}, 11},
        {"float delay just above 243 frames", {{1, 4.05f}}, 244},
        {"asked again once gone", {{1, 0.0f}, {3, 0.0f}, {4, 2.0f}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        GameObject& iceberg = w.object("Iceberg");
        GameObject& captain = w.object("Captain");
        // The script sits on another object than its target, so it is still there to ask again
        // once the target has gone.
        auto& wrecker = captain.addComponent<Wrecker>();
        wrecker.target = &iceberg;
        wrecker.plan = c.plan;
        w.wake(iceberg);
        w.wake(captain);
        ObjectRef ref(&iceberg);
        // Stopping one frame short and then running one more pins the exact frame; when goneAfter
        // is 1 this runs no frames at all.
        w.frames(static_cast<int>(c.goneAfter) - 1);
        EXPECT_TRUE(ref);
        w.frames(1);
        EXPECT_FALSE(ref);
        EXPECT_EQ(w.scene().findByName("Iceberg"), nullptr);
        // Long enough for the later requests to fall due as well, such as 2.0 s asked in frame 4,
        // so a second destroy would show up in the trace.
        w.frames(200);
        EXPECT_EQ(w.traceLines("\"ev\":\"destroy\""),
                  Lines{"{\"f\":" + std::to_string(c.goneAfter) +
                        ",\"t\":" + engine::Trace::formatTime(static_cast<double>(c.goneAfter) / 60.0) +
                        R"(,"ev":"destroy","obj":"Iceberg"})"});
    }
}

TEST(Destroy, TakesChildrenTheirScriptsAndSequencesAlong) {
    TestWorld w;
    GameObject& ship = w.object("Ship");
    GameObject& deck = w.object("Deck", &ship);
    GameObject& lamp = w.object("Lamp", &deck);
    GameObject& sea = w.object("Sea");
    auto& d = deck.addComponent<Recorder>();
    d.id = "D";
    auto& l = lamp.addComponent<Recorder>();
    l.id = "L";
    auto& s = sea.addComponent<Recorder>();
    s.id = "S";
    w.wake(ship);
    w.wake(sea);
    int gone = 0;
    d.run(d.forever("seq", &gone));
    ObjectRef shipRef(&ship), deckRef(&deck), lampRef(&lamp);
    engine::ComponentRef<Recorder> lampScript(&l);

    // Due about 300 frames on, but the lamp goes with the ship long before that; the pending
    // request must then come to nothing.
    w.scene().destroy(&lamp, 5.0f);
    w.frames(2);
    w.scene().destroy(&ship);
    // A longer delay asked afterwards does not postpone the destroy already due at the end of the
    // next frame, frame 3.
    w.scene().destroy(&ship, 3.0f);
    w.frames(1);
    EXPECT_FALSE(shipRef);
    EXPECT_FALSE(deckRef);
    EXPECT_FALSE(lampRef);
    EXPECT_FALSE(lampScript);
    EXPECT_EQ(gone, 1);
    EXPECT_EQ(w.scene().findByName("Lamp"), nullptr);
    EXPECT_EQ(w.scene().roots(), std::vector<GameObject*>{&sea});

    // Runs past both the 5 s and the 3 s request, so either would have left its mark by now.
    w.frames(400);
    const Lines& log = hookLog(w.app());
    EXPECT_EQ(linesAt(log, 4), (Lines{"S.fixed@4", "S.update@4"}));
    // Only the object that was asked for is traced; the deck and the lamp go without lines of
    // their own.
    EXPECT_EQ(w.traceLines("\"ev\":\"destroy\""), Lines{R"({"f":3,"t":0.05,"ev":"destroy","obj":"Ship"})"});
    // The sea updated in all 2 + 1 + 400 frames, undisturbed by the destroy.
    EXPECT_EQ(s.updates, 403);

    // What already went can be asked for again without effect.
    w.scene().destroy(shipRef.get());
    // Null is accepted. The call above passes null too, since the ship's handle is empty, and the
    // 61 frames below outlast the 1 s delay.
    w.scene().destroy(nullptr, 1.0f);
    w.frames(61);
    EXPECT_EQ(w.traceLines("\"ev\":\"destroy\"").size(), 1u);
}

TEST(Destroy, ChildLeavesItsParentWhichStays) {
    TestWorld w;
    GameObject& hull = w.object("hull");
    GameObject& funnel = w.object("Funnel", &hull);
    GameObject& mast = w.object("Mast", &hull);
    w.wake(hull);
    w.scene().destroy(&funnel);
    w.frames(1);
    EXPECT_EQ(hull.children(), std::vector<GameObject*>{&mast});
    EXPECT_EQ(w.scene().findByPath("hull/Mast"), &mast);
    EXPECT_EQ(w.scene().findByPath("hull/Funnel"), nullptr);
}

TEST(Handles, ReadEmptyOnceTheirObjectIsGoneEvenWhenItsSlotIsReused) {
    TestWorld w;
    GameObject& first = w.object("First");
    auto& script = first.addComponent<Recorder>();
    ObjectRef firstRef(&first);
    engine::ComponentRef<Recorder> scriptRef(&script);
    w.scene().destroy(&first);
    w.frames(1);
    // Created only after First is gone, so that it can take over the freed slot; the old handles
    // must not come to mean this object.
    GameObject& second = w.object("Second");
    ObjectRef secondRef(&second);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(firstRef.get(), nullptr);
    EXPECT_EQ(scriptRef.get(), nullptr);
    EXPECT_EQ(secondRef.get(), &second);
    EXPECT_FALSE(firstRef == secondRef);

    // A new scene leaves every old handle empty.
    w.app().emptyScene("Next");
    // The handle empties at once, with no frame run in between, and stays empty when the new scene
    // creates an object below.
    EXPECT_FALSE(secondRef);
    GameObject& third = w.object("Third");
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(ObjectRef(&third).get(), &third);
}

TEST(Lookups, SeeOnlyActiveObjectsInCreationOrder) {
    TestWorld w;
    // Created first and with the same name as the active buoy, so the lookup result shows whether
    // activity and creation order are both respected.
    GameObject& hiddenBuoy = w.scene().createObject("Buoy", nullptr, false);
    GameObject& buoy = w.object("Buoy");
    GameObject& store = w.scene().createObject("Store", nullptr, false);
    // Active itself but under an inactive parent, which is enough to hide it from lookups.
    GameObject& boat = w.object("Boat", &store);
    GameObject& raft = w.object("Raft");
    for (GameObject* o : {&hiddenBuoy, &buoy, &boat, &raft}) o->setTag("AntHome");
    for (GameObject* r : w.scene().roots()) w.wake(*r);

    EXPECT_EQ(w.scene().findByName("Buoy"), &buoy);
    EXPECT_EQ(w.scene().findByName("Boat"), nullptr);
    EXPECT_EQ(w.scene().findAllByTag("AntHome"), (std::vector<GameObject*>{&buoy, &raft}));
    // Activating the parent brings the boat into view without touching the boat.
    store.setActive(true);
    hiddenBuoy.setActive(true);
    // The hidden buoy was activated last but created first, so it now comes ahead of the one found
    // before.
    EXPECT_EQ(w.scene().findByName("Buoy"), &hiddenBuoy);
    EXPECT_EQ(w.scene().findAllByTag("AntHome"), (std::vector<GameObject*>{&hiddenBuoy, &buoy, &boat, &raft}));
    EXPECT_TRUE(w.scene().findAllByTag("Nothing").empty());
    EXPECT_EQ(w.scene().findByName("Nothing"), nullptr);
}

}  // namespace
