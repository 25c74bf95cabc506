// The liner's sinking timeline, played through on a liner built in code: every field the
// timeline names gets an object, asset or clips of the same name, and the scripts of other
// folders that it switches are stood in for by components of the same type name.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/animation.h"
#include "engine/world/renderer.h"
#include "liner/SinkingTimeline.h"
#include "liner/UserControl.h"
#include "menus/vocabulary.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

// Frames are stepped at this fixed rate, and the tolerances below are counted in the same frames
// of 1/60 second.
constexpr double kFps = 60.0;

// Another folder's script, known here only by its type name. As EnableTimer it records whether its object was active at each Manuallights.
class StandIn : public engine::Script {
public:
    StandIn(std::string type, bool enabled) : type_(std::move(type)) { Component::setEnabled(enabled); }
    // The name belongs to the instance, not the class, so one C++ type can stand for Fanrotate,
    // SinkSpeed and the rest, several of them on the same object.
    const char* typeName() const override { return type_.c_str(); }
    void describe(engine::Fields& f) override {
        f.handler("Manuallights", [this] { timerStarts.push_back(object().activeInHierarchy()); });
    }
    // One entry per Manuallights call, so the length gives the number of calls and each value
    // tells whether the object was already switched on at that moment.
    std::vector<bool> timerStarts;

private:
    std::string type_;
};

// Fills the fields the timeline requires with stand-ins of the same name.
class Stock : public engine::FieldsIgnoringValues {
public:
    // Passed to UserControl::describe, this visitor writes through the references it is given.
    // Fields not in the required list keep the values they had.
    explicit Stock(TestWorld& w) : w_(w), wanted_(UserControl::requiredTimelineFields()) {}
    using FieldsIgnoringValues::field;
    // Each object gets a renderer whether or not it needs one, so steps that swap a mesh or
    // material find something to change, and the test can read the result from it.
    void field(std::string_view name, engine::ObjectRef& v) override {
        if (!wanted(name)) return;
        engine::GameObject& o = w_.object(std::string(name));
        o.addComponent<engine::MeshRenderer>();
        v = &o;
        objects[std::string(name)] = &o;
    }
    // Materials, meshes and single clips take their field's own name, so a name found later on a
    // renderer or in the trace tells which field the timeline used.
    void field(std::string_view name, engine::MaterialRef& v) override {
        if (wanted(name)) v.name = name;
    }
    void field(std::string_view name, engine::MeshRef& v) override {
        if (wanted(name)) v.name = name;
    }
    void field(std::string_view name, engine::ClipRef& v) override {
        if (wanted(name)) v.name = name;
    }
    // Arrays get three clips told apart by a suffix, such as Steam1#0, Steam1#1 and Steam1#2, so
    // the trace shows both the array and the entry that was picked.
    void field(std::string_view name, std::vector<engine::ClipRef>& v) override {
        if (!wanted(name)) return;
        for (int i = 0; i < 3; ++i) v.push_back({std::string(name) + "#" + std::to_string(i)});
    }
    std::map<std::string, engine::GameObject*> objects;

private:
    bool wanted(std::string_view name) const {
        return std::find(wanted_.begin(), wanted_.end(), name) != wanted_.end();
    }
    TestWorld& w_;
    std::vector<std::string_view> wanted_;
};

// The objects the timeline switches on start off; those it switches off start on.
const char* const kActivated[] = {"SKIP",
                                  "TimeScaleBut",
                                  "waterdrops",
                                  "Raft0",
                                  "Raft1",
                                  "Raft2",
                                  "Raft3",
                                  "Raft4",
                                  "PANIC",
                                  "PANIC2",
                                  "PANIC3",
                                  "PeopleFall",
                                  "DEBR1",
                                  "DEBR2",
                                  "SinkPartical1",
                                  "SinkPartical2",
                                  "SinkPartical3",
                                  "SinkPartical4",
                                  "SinkPartical5",
                                  "SinkPartical6",
                                  "LightSparkblue1",
                                  "LightSparkblue2",
                                  "LightSparkblueport",
                                  "backend",
                                  "TURB1"};
const char* const kDeactivated[] = {"RocketButton1", "RocketButton2", "BackDisable", "FenceDisableBack"};

// Holds a whole world with one liner and one iceberg. A test calls strike() to start the timeline,
// moves time on with runUntil() or runToEnd(), then reads the objects' state or the trace. Times
// are game seconds since the strike.
struct SinkingLiner {
    // `stocked` false: a liner whose level data names nothing the timeline uses.
    explicit SinkingLiner(bool stocked = true)
        : liner(w.object(names::Valdora)),
          body(liner.addComponent<engine::RigidBody>()),
          collider(liner.addComponent<engine::BoxCollider>()),
          struckShape(liner.addComponent<engine::BoxCollider>()),
          uc(liner.addComponent<UserControl>()),
          berg(w.object("Berg")) {
        // Without gravity, and with Cruise at zero below, the liner stays at the position set
        // next, which the sound check expects to find in the trace as [5,0,7].
        body.setUseGravity(false);
        liner.setPosition({5.0f, 0.0f, 7.0f});
        uc.Valdora = true;
        uc.Cruise = 0.0f;  // lies still, so every sound is heard from one place
        // Set by hand because this clip is not among the required timeline fields, so Stock leaves
        // it alone. Its line in the trace marks the moment of impact.
        uc.playsoundclip1.name = "Crash";
        berg.setTag(tags::IceBurg);
        if (stocked) stock();
        // Fields and components are in place before anything is woken, and the objects to be
        // activated are switched off only after that, so they are still active when woken.
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
        if (stocked)
            for (const char* name : kActivated) at(name).setActive(false);
        w.frames(2, kFps);
    }

    // The describe pass must come first: it creates the objects and fills the map through which
    // at() finds them for the components added afterwards.
    void stock() {
        Stock s(w);
        uc.describe(s);
        objects = s.objects;
        const std::pair<const char*, const char*> parts[] = {
            {"Prop1", "Fanrotate"},        {"Prop2", "Fanrotate"},
            {"hull", "Fanrotate"},         {"hull", "SinkSpeed"},
            {"hull", "SinkSpeed2"},        {"hull", "Fanrotate2"},
            {"backend", "Fanrotate"},      {"backend", "Fanrotate2"},
            {"backend", "EnableTimer"},    {"LightSparkblueport", "EnableTimer"},
            {"MoveAll", "SinkSpeed2"},     {"deck", "Fanrotate2"},
            {"OCEAN", "RESCUEmission"},    {"SmokeStack0", "SmokeStack"},
            {"SmokeStack1", "SmokeStack"}, {"SmokeStack2", "SmokeStack"},
            {"SmokeStack3", "SmokeStack"},
        };
        for (auto [name, type] : parts) {
            // The propellers turn from the start, and the stern's turn is on for when it
            // appears; the rest wait for the timeline.
            const bool running = std::string_view(name).starts_with("Prop") ||
                                 (std::string_view(name) == "backend" && std::string_view(type) == "Fanrotate");
            at(name).addComponent<StandIn>(type, running);
        }
        at("Prop2").addComponent<engine::AudioSource>();
        // Starts disabled, so finding it enabled late in the run shows that the timeline did it.
        at("hull").addComponent<engine::Animation>().setEnabled(false);
        // Placed a hundred units below the liner, which lies at height zero, to keep the ocean's
        // collider well away from it.
        at("OCEAN").setPosition({0.0f, -100.0f, 0.0f});
        at("OCEAN").addComponent<engine::BoxCollider>();
        // These bodies start held, with gravity off and kinematic on. The timeline has to reverse
        // both settings before the test counts one as released.
        for (const char* held : {"SmokeStack0", "SmokeStack1", "SmokeStack2", "SmokeStack3", "Post2"}) {
            auto& b = at(held).addComponent<engine::RigidBody>();
            b.setUseGravity(false);
            b.setKinematic(true);
        }
    }

    // Throws if the name is not in the map, so a field dropped from the required list stops the
    // test here. With an unstocked liner the map is empty and no name may be asked for.
    engine::GameObject& at(const std::string& name) { return *objects.at(name); }
    template <class T>
    T* part(const std::string& name) {
        return at(name).getComponent<T>();
    }
    engine::Component* part(const std::string& name, const char* type) { return at(name).componentByType(type); }
    // The cast is unchecked and holds only for objects given an EnableTimer in stock(), which are
    // backend and LightSparkblueport.
    StandIn& timer(const std::string& name) { return *static_cast<StandIn*>(part(name, "EnableTimer")); }

    // Calls the collision handler directly, with no physics contact needed, and takes the time
    // before another frame passes, so the strike lies at exactly zero on the sinceStrike() clock.
    void strike() {
        uc.onCollisionEnter(berg);
        t0 = w.app().time().now;
    }
    double sinceStrike() { return w.app().time().now - t0; }
    // Time moves in whole frames, so this stops at the first frame at or after the requested
    // moment, up to one frame late.
    void runUntil(double secondsAfterStrike) {
        while (sinceStrike() < secondsAfterStrike) w.frames(1, kFps);
    }
    // Plays to the end of the timeline, with a bound in case it never ends.
    void runToEnd() {
        while (w.scene().sequences().running() > 0 && sinceStrike() < 400.0) w.frames(1, kFps);
    }
    std::vector<std::string> trace(const std::string& needle) const { return w.traceLines(needle); }

    // Must stay the first member: the references below are initialised from it, and members are
    // built in the order they are declared.
    TestWorld w;
    engine::GameObject& liner;
    engine::RigidBody& body;
    engine::BoxCollider& collider;
    engine::BoxCollider& struckShape;  // a second piece of the liner's shape
    UserControl& uc;
    engine::GameObject& berg;
    std::map<std::string, engine::GameObject*> objects;
    double t0 = 0.0;
};

// Skips the four characters of the key and reads the number up to the first character that cannot
// belong to it. The line must contain the key.
double traceTime(const std::string& line) { return std::stod(line.substr(line.find("\"t\":") + 4)); }
long traceFrame(const std::string& line) { return std::stol(line.substr(line.find("\"f\":") + 4)); }
// The closing quote makes the match exact: a search for people does not also count people2.
std::string clipNeedle(const std::string& clip) { return "\"clip\":\"" + clip + "\""; }
// Relies on the order in which the trace writes its keys. For deck, Fanrotate2 and true it gives
// "ev":"enabled","obj":"deck","comp":"Fanrotate2","value":true.
std::string enabledNeedle(const std::string& obj, const std::string& comp, bool value) {
    return "\"ev\":\"enabled\",\"obj\":\"" + obj + "\",\"comp\":\"" + comp +
           "\",\"value\":" + (value ? "true" : "false");
}

TEST(SinkingTimelineTable, HasItsStepsAtTheirTimes) {
    const auto& steps = SinkingTimeline::steps();
    ASSERT_EQ(steps.size(), 158u);
    // The last step is left out of the check on waits, as no step follows it; it only has to be
    // marked as the last.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_GE(steps[i].wait, 0.0f) << "step " << i;
    EXPECT_TRUE(steps.back().last());

    // Game seconds after the impact at which landmark steps run: the sum of the waits before.
    const std::pair<int, double> landmarks[] = {
        {18, 22.77},   {24, 52.65},   {25, 57.65},   {26, 59.65},   {32, 85.53},   {42, 112.29},  {54, 139.05},
        {55, 161.05},  {64, 165.94},  {65, 170.94},  {67, 190.94},  {83, 219.71},  {104, 253.99}, {105, 268.99},
        {113, 270.88}, {127, 279.56}, {129, 289.56}, {137, 294.46}, {142, 306.46}, {145, 308.56}, {151, 318.41},
        {153, 323.41}, {155, 333.41}, {156, 343.41}, {157, 373.41},
    };
    for (auto [step, at] : landmarks) {
        // A step's own wait comes after it and is not counted. Step 24 runs at 52.65 and step 25
        // at 57.65, so the wait held by step 24 is 5 seconds.
        double sum = 0.0;
        for (int i = 0; i < step; ++i) sum += steps[static_cast<std::size_t>(i)].wait;
        EXPECT_NEAR(sum, at, 1e-4) << "step " << step;
    }
}

TEST(SinkingTimelineTable, RequiredFieldsAreDescribedFieldsOfTheTimeline) {
    // Collects the names of the same five kinds of field that Stock fills. The using declaration
    // keeps the base class's other overloads visible, which these overrides would otherwise hide.
    struct Names : engine::FieldsIgnoringValues {
        using FieldsIgnoringValues::field;
        void field(std::string_view n, engine::ObjectRef&) override { all.emplace_back(n); }
        void field(std::string_view n, engine::MaterialRef&) override { all.emplace_back(n); }
        void field(std::string_view n, engine::MeshRef&) override { all.emplace_back(n); }
        void field(std::string_view n, engine::ClipRef&) override { all.emplace_back(n); }
        void field(std::string_view n, std::vector<engine::ClipRef>&) override { all.emplace_back(n); }
        std::vector<std::string> all;
    } described;
    UserControl uc;
    uc.describe(described);

    const auto required = UserControl::requiredTimelineFields();
    // A required name that describe() never visits would get no object from Stock, and the run
    // tests would fail on looking it up.
    for (std::string_view name : required)
        EXPECT_NE(std::find(described.all.begin(), described.all.end(), name), described.all.end()) << name;
    auto has = [&](std::string_view n) { return std::find(required.begin(), required.end(), n) != required.end(); };
    for (const char* name :
         {"hull2", "ShipHulllights5", "UpperDecklights3", "Decklights", "Chimni4", "Chimin2", "Steeltwist2",
          "fallsplash", "HullSplit", "DeckSplit3", "TimeScaleBut", "OCEAN", "MoveAll", "Post2", "SmokeStack0"})
        EXPECT_TRUE(has(name)) << name;
    for (const char* name : {"Controls", "playsoundclip1", "ALLstop", "myTargetL"}) EXPECT_FALSE(has(name)) << name;
}

TEST(SinkingTimelineRun, StepsRunAtTheirGameTimesPlusAtMostAFramePerStep) {
    SinkingLiner s;
    s.strike();
    s.runToEnd();
    ASSERT_EQ(s.w.scene().sequences().running(), 0u);

    // The start is read from the trace, like the probe times, so both ends of each interval come
    // from the same record.
    const double t0 = traceTime(s.trace(clipNeedle("Crash")).at(0));
    struct Probe {
        int step;
        double at;
        std::string needle;
        // Counts matching lines from zero, so the probe for step 64 looks at the fifth time the
        // people clip is played.
        std::size_t occurrence;
    };
    const Probe probes[] = {
        {24, 52.65, enabledNeedle(names::Valdora, "BoxCollider", false), 0},
        {64, 165.94, clipNeedle("people"), 4},
        {129, 289.56, enabledNeedle("SmokeStack1", "SmokeStack", true), 0},
        {157, 373.41, enabledNeedle("OCEAN", "RESCUEmission", true), 0},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE("step " + std::to_string(p.step));
        const auto lines = s.trace(p.needle);
        ASSERT_GT(lines.size(), p.occurrence);
        const double t = traceTime(lines[p.occurrence]) - t0;
        EXPECT_GE(t, p.at - 1e-3);
        // A wait can end only on a frame, so each step may add up to one frame of delay. Step 64
        // is due at 165.94 and may come 64/60, about 1.07 seconds, later: at 167.01 at the latest.
        EXPECT_LE(t, p.at + p.step / kFps + 1e-3);
    }
}

TEST(SinkingTimelineRun, LeavesTheSceneAsTheLastStepsSay) {
    SinkingLiner s;
    s.strike();
    EXPECT_TRUE(s.at("SKIP").activeSelf()) << "the skip control comes with the impact";

    s.runUntil(305.0);  // after step 140, before 142
    auto released = [&](const char* name) {
        const auto* b = s.part<engine::RigidBody>(name);
        return b->useGravity() && !b->isKinematic();
    };
    EXPECT_TRUE(released("SmokeStack1"));
    EXPECT_TRUE(released("Post2"));
    EXPECT_FALSE(released("SmokeStack2"));
    EXPECT_FALSE(released("SmokeStack0"));
    EXPECT_TRUE(s.body.isKinematic());
    EXPECT_FALSE(s.body.useGravity());
    EXPECT_EQ(s.body.drag(), 300.0f);
    EXPECT_FALSE(s.collider.enabled());
    EXPECT_FALSE(s.struckShape.enabled()) << "the frozen liner keeps none of its shape";
    EXPECT_EQ(s.uc.turnSpeedslow, 0.0f);

    // The margin covers the delay that builds up: step 151 is due at 318.41 and may run 151 frames
    // late, at about 320.93, while step 153 cannot come before 323.41.
    s.runUntil(321.5);  // after step 151, before 153
    EXPECT_TRUE(released("SmokeStack2"));
    EXPECT_TRUE(released("SmokeStack3"));
    EXPECT_FALSE(released("SmokeStack0"));
    EXPECT_TRUE(s.part("hull", "Animation")->enabled());
    EXPECT_FALSE(s.part<engine::BoxCollider>("OCEAN")->enabled());

    // These references are taken while both objects still exist, because the timeline destroys
    // them before it ends. The plain pointers in the map cannot show that, while an ObjectRef then
    // tests false.
    const engine::ObjectRef hull(&s.at("hull"));
    const engine::ObjectRef funnel0(&s.at("SmokeStack0"));
    s.runToEnd();
    ASSERT_EQ(s.w.scene().sequences().running(), 0u);

    // The lights went out for good at step 136 and the hull broke at 142.
    EXPECT_EQ(s.part<engine::MeshRenderer>("hull2")->material().name, "ShipHulllights5");
    EXPECT_EQ(s.part<engine::MeshRenderer>("hull2")->mesh().name, "HullSplit");
    EXPECT_EQ(s.part<engine::MeshRenderer>("UpperDeckwindows")->material().name, "UpperDecklights3");
    EXPECT_EQ(s.part<engine::MeshRenderer>("UpperDeckwindows")->mesh().name, "DeckSplit");
    EXPECT_EQ(s.part<engine::MeshRenderer>("UpperDeckroof")->mesh().name, "DeckSplit2");
    EXPECT_EQ(s.part<engine::MeshRenderer>("DeckWood")->mesh().name, "DeckSplit3");
    EXPECT_FALSE(s.at("Decklights").activeSelf());
    for (const char* chimney : {"Chimni1", "Chimni2", "Chimni3", "Chimni4"})
        EXPECT_EQ(s.part<engine::MeshRenderer>(chimney)->material().name, "Chimin2") << chimney;
    // The constructor switched all of these off, so being on now is the timeline's work.
    for (const char* name : kActivated) EXPECT_TRUE(s.at(name).activeSelf()) << name;
    for (const char* name : kDeactivated) EXPECT_FALSE(s.at(name).activeSelf()) << name;
    EXPECT_FALSE(hull);
    EXPECT_FALSE(funnel0);

    // The break is one frame: meshes swapped and the stern switched in together.
    const auto breakFrame = traceFrame(s.trace("\"mesh\":\"HullSplit\"").at(0));
    for (const std::string needle : {"\"mesh\":\"DeckSplit\"", "\"mesh\":\"DeckSplit2\"", "\"mesh\":\"DeckSplit3\"",
                                     "\"obj\":\"backend\",\"value\":true", "\"obj\":\"BackDisable\",\"value\":false",
                                     "\"obj\":\"FenceDisableBack\",\"value\":false"})
        EXPECT_EQ(traceFrame(s.trace(needle).at(0)), breakFrame) << needle;
    // Comparing with a single true checks two things at once: the timer was started exactly once,
    // and its object was switched on before that call, not after.
    EXPECT_EQ(s.timer("backend").timerStarts, std::vector<bool>{true});
    EXPECT_EQ(s.timer("LightSparkblueport").timerStarts, std::vector<bool>{true});

    // Switched scripts: last state, and how often the stern's turn was switched.
    struct Switch {
        const char* obj;
        const char* type;
        bool enabled;
    };
    const Switch switches[] = {
        {"Prop1", "Fanrotate", false},   {"Prop2", "Fanrotate", false},    {"Prop2", "AudioSource", false},
        {"backend", "Fanrotate", false}, {"backend", "Fanrotate2", true},  {"MoveAll", "SinkSpeed2", true},
        {"deck", "Fanrotate2", false},   {"OCEAN", "RESCUEmission", true},
    };
    for (const Switch& sw : switches)
        EXPECT_EQ(s.part(sw.obj, sw.type)->enabled(), sw.enabled) << sw.obj << " " << sw.type;
    // The stern's turn starts enabled and ends disabled, which fits three switches off with two
    // switches on between them.
    EXPECT_EQ(s.trace(enabledNeedle("backend", "Fanrotate", true)).size(), 2u);
    EXPECT_EQ(s.trace(enabledNeedle("backend", "Fanrotate", false)).size(), 3u);
    EXPECT_EQ(s.trace(enabledNeedle("deck", "Fanrotate2", true)).size(), 1u);

    // Every sound of the timeline, at the liner, full volume.
    const std::pair<const char*, std::size_t> sounds[] = {
        {"\"clip\":\"EngStop\"", 1},    {"\"clip\":\"people\"", 11},        {"\"clip\":\"people2\"", 8},
        {"\"clip\":\"Steeltwist\"", 2}, {"\"clip\":\"split\"", 1},          {"\"clip\":\"peoplefallsplit\"", 1},
        {"\"clip\":\"bubbles\"", 5},    {"\"clip\":\"BandmusicRANDOM#", 3}, {"\"clip\":\"Steeltwist2#", 9},
        {"\"clip\":\"Steam1#", 1},      {"\"clip\":\"EarlyCrack#", 1},      {"\"clip\":\"fallsplash#", 1},
    };
    // Needles that end in a quote match one clip exactly, while those that end in # count the
    // plays of any clip in that array.
    for (auto [needle, count] : sounds) EXPECT_EQ(s.trace(needle).size(), count) << needle;
    std::set<std::string> steelClips;  // drawn at random from the array, not always its first
    // Keeps just the suffix, such as #0 or #2. The clip is played nine times, so a set of one
    // would mean that the same entry was picked each time.
    for (const std::string& line : s.trace("\"clip\":\"Steeltwist2#"))
        steelClips.insert(line.substr(line.find('#'), 2));
    EXPECT_GT(steelClips.size(), 1u);
    for (const std::string& line : s.trace("\"ev\":\"sound\""))
        EXPECT_NE(line.find("\"pos\":[5,0,7],\"volume\":1"), std::string::npos) << line;

    const auto logged = s.trace("\"ev\":\"log\"");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("SPARKS LIGHTS"), std::string::npos);
}

TEST(SinkingTimelineRun, TheTimeScaleReturnsToOneAtSteps64And129) {
    SinkingLiner s;
    s.strike();
    // Returns the number of frames played until the scale is back at one. The bound of 400 game
    // seconds ends the loop if no step resets it, and the time checks after it then fail.
    auto runUntilScaleOne = [&] {
        long frames = 0;
        while (s.w.app().time().timeScale != 1.0f && s.sinceStrike() < 400.0) {
            s.w.frames(1, kFps);
            ++frames;
        }
        return frames;
    };
    // At double scale one frame covers 2/60 of a game second, so the delay allowed per step
    // doubles too: step 64 may come up to 2.13 seconds late, by about 168.07.
    const double gameFrame = 2.0 / kFps;  // at scale 2

    s.uc.TimeScaleer();
    ASSERT_EQ(s.w.app().time().timeScale, 2.0f);
    const double start = s.sinceStrike();
    // With the start at zero, 165.94 game seconds take 4978 frames at double speed. One more frame
    // per step and one for rounding allow 5043.
    const long framesTo64 = runUntilScaleOne();
    EXPECT_GE(s.sinceStrike(), 165.94 - 1e-3);
    EXPECT_LE(s.sinceStrike(), 165.94 + 64 * gameFrame + 1e-3);
    // Twice as fast in real time: half the frames of a run at scale 1.
    EXPECT_LE(framesTo64, static_cast<long>((165.94 - start) * kFps / 2.0) + 64 + 1);

    // Step 64 has put the scale back to one, so it is doubled again to show that step 129 resets
    // it as well.
    s.uc.TimeScaleer();
    runUntilScaleOne();
    EXPECT_GE(s.sinceStrike(), 289.56 - 1e-3);
    EXPECT_LE(s.sinceStrike(), 289.56 + 129 * gameFrame + 1e-3);
}

TEST(SinkingTimelineRun, ALinerMissingEverythingTheTimelineNamesStillSinksToTheEnd) {
    SinkingLiner s(false);
    s.strike();
    // The scale is the one effect of step 64 that can be seen without any stocked object, so it is
    // doubled here to give that step something to undo.
    s.uc.TimeScaleer();
    // Late enough for step 64 even with its full delay at double scale, and well before the last
    // step at 373.41, so the sequence must still be running.
    s.runUntil(200.0);
    EXPECT_EQ(s.w.app().time().timeScale, 1.0f) << "step 64 still ran";
    EXPECT_EQ(s.w.scene().sequences().running(), 1u);
    s.runToEnd();
    EXPECT_EQ(s.w.scene().sequences().running(), 0u);
    EXPECT_GE(s.sinceStrike(), 373.41 - 1e-3);
    EXPECT_LE(s.sinceStrike(), 373.41 + 158 / kFps);
    EXPECT_TRUE(s.body.isKinematic()) << "the liner itself was still frozen";
    EXPECT_EQ(s.trace("\"ev\":\"log\"").size(), 1u);
}

}  // namespace
}  // namespace valdora
