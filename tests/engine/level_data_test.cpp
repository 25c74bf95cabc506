// Level data end to end: files in tests/fixtures/levels are validated, built into a real
// scene and spawned from; a table of broken files checks that each problem is reported at
// the right file, line, column and JSON path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/instantiate.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"
#include "engine/world/ui.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// What the test scripts saw, per Application.
struct ProbeLog {
    // Paths are taken when awake runs, so two root objects of one name leave identical entries.
    std::vector<std::string> awoken;  // object paths, in the order awake ran
    // Raised by each call of Probe's "Fire" handler. The fixture makes a new Application for each
    // test, so the count starts from zero there.
    int fired = 0;
};

// One field of every kind the loader knows, a handler, and a record of awake.
class Probe : public Script {
public:
    // The same string is used to register the class in testRegistry and as "class" in the level
    // texts, so the three have to change together.
    const char* typeName() const override { return "Probe"; }
    // The names given here are the keys level data must use. A key missing from this list is
    // refused both when a file is checked and when a blueprint is built, and the broken cases
    // below quote several of these names in their expected messages.
    void describe(Fields& f) override {
        f.field("Speed", Speed);
        f.field("Count", Count);
        f.field("onoff", onoff);
        f.field("Label", Label);
        f.field("Size", Size);
        f.field("Offset", Offset);
        f.field("Tint", Tint);
        f.field("Steps", Steps);
        f.field("Points", Points);
        f.field("Target", Target);
        f.field("Body", Body);
        f.field("Mask", Mask);
        f.field("Look", Look);
        f.field("Shape", Shape);
        f.field("Sound", Sound);
        f.field("Sounds", Sounds);
        f.field("Spawn", Spawn);
        f.field("Spawns", Spawns);
        // A Button binding finds this by the name "Fire". The lambda captures this and writes to
        // the log of the Application the script lives in, which is the log the tests read back.
        f.handler("Fire", [this] { ++app().state<ProbeLog>().fired; });
    }
    // The path already includes the parents' names ("Valdora/hull"), so an object must be attached
    // to its parent before its scripts wake.
    void awake() override { app().state<ProbeLog>().awoken.push_back(object().path()); }

    float Speed = 0.0f;
    int Count = 0;
    bool onoff = false;
    std::string Label;
    Vec2 Size{0.0f};
    Vec3 Offset{0.0f};
    Color Tint;
    std::vector<float> Steps;
    std::vector<Vec3> Points;
    // Written in level data as a path from a root object, such as "MoveAll/hull/hull2", and read
    // back through get() as the object itself, so the tests can compare pointers rather than
    // names.
    ObjectRef Target;
    // Level data names the object here, not the component. A path to an object that exists but has
    // no RigidBody is an error of its own, as the "Plain" case below shows.
    ComponentRef<RigidBody> Body;
    // Written as a list of layer numbers from 0 to 31 and stored as one bit per layer.
    LayerMask Mask;
    MaterialRef Look;
    MeshRef Shape;
    ClipRef Sound;
    std::vector<ClipRef> Sounds;
    TemplateRef Spawn;
    std::vector<TemplateRef> Spawns;
};

// Draws one of its clips at random, so an empty list must be refused at load.
class Splash : public Script {
public:
    const char* typeName() const override { return "Splash"; }
    void describe(Fields& f) override { f.field("Water1", Water1); }
    // Starts empty, so leaving the field out and writing [] end in the same state, and both are
    // refused once requireNonEmpty has been called for it.
    std::vector<ClipRef> Water1;
};

// Built from the source folder given at compile time, so the tests find their files whatever
// directory they are run from.
const fs::path kFixtures = fs::path(VALDORA_SOURCE_DIR) / "tests/fixtures/levels";

// Besides the engine's own components, level data may then name Probe and Splash. Any other script
// class is refused with a suggestion, as with "Prob" below.
ComponentRegistry testRegistry() {
    ComponentRegistry r;
    registerEngineComponents(r);
    r.add<Probe>("Probe");
    r.add<Splash>("Splash");
    return r;
}

// Compares with a tolerance because positions under a turned parent go through float rotation and
// need not come out exact. Each axis is checked on its own, so a failure shows which ones are off.
void expectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// GoogleTest builds a new fixture object for each test, so no scene, log entry or handler count
// passes from one test to the next.
class LevelDataTest : public ::testing::Test {
protected:
    // The rule is in place before the first scene is loaded, so the fixture levels have to satisfy
    // it too.
    LevelDataTest() { library.requireNonEmpty("Splash", "Water1"); }

    // Goes through the Application as a running game would, so awake has already run for the
    // active objects when this returns. A LevelDataError is not caught here and fails the calling
    // test.
    Scene& load(const std::string& name) {
        app.loadSceneNow(name);
        return *app.scene();
    }
    // The failed path is added to the message, since one test may look up many objects. Use it for
    // paths that name a single object; the two root "Lifeboat" copies are reached by walking the
    // roots instead.
    Probe& probeAt(const std::string& path) {
        GameObject* o = app.scene()->findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        Probe* p = o ? o->getComponent<Probe>() : nullptr;
        EXPECT_NE(p, nullptr) << path;
        return *p;
    }

    // Members are built in this order and destroyed in reverse. The library is given the registry,
    // and the application is given the trace stream, the registry and the library, so each must be
    // declared before what uses it.
    ComponentRegistry registry = testRegistry();
    LevelLibrary library{kFixtures.string(), registry};
    std::ostringstream trace;
    Application app{AppConfig{.trace = &trace}, registry, &library};
};

TEST_F(LevelDataTest, BuildsTemplateInstancesWithOverridesAndLocalPlacement) {
    Scene& scene = load("Harbour");

    GameObject* valdora = scene.findByPath("Valdora");
    ASSERT_NE(valdora, nullptr);
    EXPECT_EQ(valdora->tag(), "Player");
    EXPECT_EQ(valdora->layer(), 8);
    expectNear(valdora->position(), {0, 0, 100});
    // The template's root script is switched off by the override; the hull's gets new values.
    EXPECT_FALSE(probeAt("Valdora").enabled());
    // Probe's own default is 0, so 1 can only have come from level data. A script that is switched
    // off still receives its field values.
    EXPECT_FLOAT_EQ(probeAt("Valdora").Speed, 1.0f);
    EXPECT_TRUE(probeAt("Valdora/hull").enabled());
    EXPECT_FLOAT_EQ(probeAt("Valdora/hull").Speed, 7.5f);
    EXPECT_FLOAT_EQ(valdora->getComponent<RigidBody>()->mass(), 500.0f);

    // Positions are local to the parent: the deck sits on the hull on the liner, and the
    // turned MoveAll carries its hull sideways.
    expectNear(scene.findByPath("Valdora/hull/deck")->position(), {0, 3, 100});
    // The expected spot is off the parent's axis, so ignoring the parent's turn would put the hull
    // somewhere else.
    expectNear(scene.findByPath("MoveAll/hull")->position(), {15, 0, 0});
}

// The expected values differ from the defaults in Probe wherever those are written out (Speed 0,
// Count 0, onoff false, empty lists and label), so a field the loader skipped would show up.
TEST_F(LevelDataTest, AppliesEveryKindOfFieldValue) {
    load("Harbour");
    const Probe& p = probeAt("Dock");
    EXPECT_FLOAT_EQ(p.Speed, 3.25f);
    EXPECT_EQ(p.Count, 4);
    EXPECT_TRUE(p.onoff);
    EXPECT_EQ(p.Label, "dock");
    EXPECT_EQ(p.Size, Vec2(2, 3));
    EXPECT_EQ(p.Offset, Vec3(1, 2, 3));
    // The four channels all differ, so swapping any two of them would fail the comparison.
    EXPECT_EQ(p.Tint, (Color{255, 128, 0, 64}));
    EXPECT_EQ(p.Steps, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(p.Points, (std::vector<Vec3>{{0, 0, 0}, {1, 1, 1}}));
    // Layer n is bit n, so layers 0 and 8 give 1 + 256 = 257.
    EXPECT_EQ(p.Mask.bits, (1u << 0) | (1u << 8));
    EXPECT_EQ(p.Look.name, "ShipHulllights1");
    EXPECT_EQ(p.Shape.name, "HullSplit");
    EXPECT_EQ(p.Sound.name, "EngStop");
    // A fatal check, because the next line indexes the list and a short one would be read past its
    // end.
    ASSERT_EQ(p.Sounds.size(), 2u);
    EXPECT_EQ(p.Sounds[1].name, "Splash2");
    EXPECT_EQ(p.Spawn.name, "Lifeboat");
    ASSERT_EQ(p.Spawns.size(), 2u);
    EXPECT_EQ(p.Spawns[1].name, "Buoy");
    // The asset's look data stays available for the front end.
    const nlohmann::json* look = library.asset(AssetKind::Material, "ShipHulllights1");
    ASSERT_NE(look, nullptr);
    // An exact comparison works because the JSON library keeps fractions as double and 0.9 here is
    // a double too. Written as 0.9f it would be a different number.
    EXPECT_EQ((*look)["emission"][1], 0.9);
    // Lookup is by kind as well as name, and a name that the kind lacks gives null rather than an
    // exception.
    EXPECT_EQ(library.asset(AssetKind::Mesh, "Steel"), nullptr);
}

TEST_F(LevelDataTest, ResolvesSceneAndInTemplateReferences) {
    Scene& scene = load("Harbour");
    // The expected objects are looked up by scene path and compared by address, so a reference
    // that landed on another object of the same name would fail.
    GameObject* hull2 = scene.findByPath("MoveAll/hull/hull2");
    EXPECT_EQ(probeAt("Dock").Target.get(), hull2);
    EXPECT_EQ(probeAt("Dock").Body.get(), hull2->getComponent<RigidBody>());

    // "Liner/..." inside the template means the copy, whatever the instance is called.
    EXPECT_EQ(probeAt("Valdora").Target.get(), scene.findByPath("Valdora/hull/deck"));
    EXPECT_EQ(probeAt("Valdora/hull").Body.get(), scene.findByPath("Valdora")->getComponent<RigidBody>());
    // An override's value that leaves the copy is a scene path.
    EXPECT_EQ(probeAt("Valdora/hull").Target.get(), scene.findByPath("Camera"));
    // A boat inside the liner template is a copy of its own: renamed, and its
    // "Lifeboat/flag" still means its own flag. The scene's override reaches into it.
    EXPECT_EQ(probeAt("Valdora/Boat1").Target.get(), scene.findByPath("Valdora/Boat1/flag"));
    // The flag sits two templates deep, a boat placed inside the liner, and is still reached by
    // its own path after the boat was renamed to Boat1.
    EXPECT_EQ(probeAt("Valdora/Boat1/flag").Label, "liner flag");
    EXPECT_EQ(probeAt("Valdora/Boat1").Label, "boat");

    // Two boats of one name: each copy's reference stays inside that copy.
    std::vector<GameObject*> boats;
    // A path cannot tell these two apart, as both are roots with the same name, so they are
    // gathered by walking the roots.
    for (GameObject* root : scene.roots())
        if (root->name() == "Lifeboat") boats.push_back(root);
    ASSERT_EQ(boats.size(), 2u);
    for (GameObject* boat : boats) {
        ASSERT_EQ(boat->children().size(), 1u);
        // Each boat is compared with its own child. Had the template path been looked up across
        // the scene, at least one boat would point at the other's flag or at nothing.
        EXPECT_EQ(boat->getComponent<Probe>()->Target.get(), boat->children()[0]);
    }

    // The button's binding reaches the dock's handler.
    Button* horn = scene.findByPath("Panel/HornButton")->getComponent<Button>();
    ASSERT_NE(horn, nullptr);
    EXPECT_EQ(horn->label, "Horn");
    // The handler runs inside press(), which is why the count can be read on the next line.
    // Loading the scene must not have fired it, or the count would be past 1.
    EXPECT_TRUE(horn->press());
    EXPECT_EQ(app.state<ProbeLog>().fired, 1);
}

// Objects are created parent first and then down each branch, before the next root begins. Only
// Probe writes to the log, so an object without one, such as Valdora/hull/deck, does not appear in
// the list.
TEST_F(LevelDataTest, AwakeRunsForActiveObjectsInCreationOrder) {
    Scene& scene = load("Harbour");
    // The disabled script on Valdora still wakes; the inactive Asleep does not.
    const std::vector<std::string> expected = {"Valdora",  "Valdora/hull",  "Valdora/Boat1", "Valdora/Boat1/flag",
                                               "Lifeboat", "Lifeboat/flag", "Lifeboat",      "Lifeboat/flag",
                                               "Dock"};
    // The whole list is compared, so an object that woke twice or out of turn fails as surely as
    // one that did not wake.
    EXPECT_EQ(app.state<ProbeLog>().awoken, expected);
    GameObject* asleep = nullptr;
    for (GameObject* root : scene.roots())
        if (root->name() == "Asleep") asleep = root;
    ASSERT_NE(asleep, nullptr);
    // Waking happens within setActive, since the log is read straight afterwards. An object loaded
    // inactive therefore has its awake put off, not lost.
    asleep->setActive(true);
    EXPECT_EQ(app.state<ProbeLog>().awoken.back(), "Asleep");
}

TEST_F(LevelDataTest, SpawnedCopyKeepsRootNameAndPointsInsideItself) {
    Scene& scene = load("Harbour");
    // Loading Harbour has already filled the log. Clearing it leaves just what the spawn below
    // adds, so the later comparison can be exact.
    app.state<ProbeLog>().awoken.clear();

    GameObject* boat = scene.spawn("Lifeboat", {1, 2, 3}, eulerDegrees({0, 90, 0}));
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->name(), "Lifeboat");
    EXPECT_EQ(boat->tag(), "AntHome");
    expectNear(boat->position(), {1, 2, 3});
    ASSERT_EQ(boat->children().size(), 1u);
    GameObject* flag = boat->children()[0];
    // The flag is one unit above the boat: (1, 2, 3) plus (0, 1, 0). The boat's quarter turn is
    // about the y axis and leaves that offset unchanged.
    expectNear(flag->position(), {1, 3, 3});
    // Harbour already holds two boats with flags of their own, so the reference has to be settled
    // within the new copy.
    EXPECT_EQ(boat->getComponent<Probe>()->Target.get(), flag);
    // Awake ran inside the spawn call.
    EXPECT_EQ(app.state<ProbeLog>().awoken, (std::vector<std::string>{"Lifeboat", "Lifeboat/flag"}));

    // The scene's own template refers to a scene object by its path.
    GameObject* buoy = scene.spawn("Buoy", {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_NE(buoy, nullptr);
    EXPECT_EQ(buoy->getComponent<Probe>()->Target.get(), scene.findByPath("Dock"));
}

// Blueprints written in code carry plain paths; in a copy, the copy's own root name comes first.
TEST_F(LevelDataTest, HandWrittenTemplatePathsLookInsideTheCopyFirst) {
    Scene& scene = app.emptyScene("Hand");
    // This object and its oar exist before the copy is made and match the path "Raft/oar" exactly.
    // A lookup that began with the scene would find this oar instead of the copy's.
    GameObject& decoy = scene.createObject("Raft");
    scene.createObject("oar", &decoy);
    // The raft has no part of this name, so the oar's reference to "Dock" finds nothing in the
    // copy and falls back to the scene.
    scene.createObject("Dock");

    ObjectBlueprint raft;
    raft.name = "Raft";
    raft.children.push_back(ObjectBlueprint{.name = "oar"});
    // Speed is given as a whole number although the field is a float, and it is read back as 2.0
    // below. Only the opposite, a fraction for an int, is refused.
    raft.components.push_back(ComponentBlueprint{"Probe", true, {{"Target", "Raft/oar"}, {"Speed", 2}}, "code"});
    raft.children[0].components.push_back(ComponentBlueprint{"Probe", true, {{"Target", "Dock"}}, "code"});

    GameObject& copy = instantiateTemplate(scene, raft, {0, 0, 0}, Quat(1, 0, 0, 0));
    // The copy's own child, not the decoy's oar, although both fit the path.
    EXPECT_EQ(copy.getComponent<Probe>()->Target.get(), copy.children()[0]);
    EXPECT_FLOAT_EQ(copy.getComponent<Probe>()->Speed, 2.0f);
    EXPECT_EQ(copy.children()[0]->getComponent<Probe>()->Target.get(), scene.findByPath("Dock"));

    // A field describe() does not list is refused, not dropped.
    raft.components[0].fields["Sped"] = 1;
    // This blueprint was never checked by a LevelLibrary, so the refusal has to come from the
    // building step itself.
    EXPECT_THROW(instantiateTemplate(scene, raft, {0, 0, 0}, Quat(1, 0, 0, 0)), LevelDataError);
}

TEST_F(LevelDataTest, ChecksEachKindOfFileByItsPlace) {
    // The list holds scenes alone: assets.json and the files under templates lie in the same
    // folder tree and must not appear in it.
    EXPECT_EQ(library.sceneNames(), (std::vector<std::string>{"Harbour", "Quay"}));
    EXPECT_NO_THROW(library.check((kFixtures / "Harbour.json").string()));
    EXPECT_NO_THROW(library.check((kFixtures / "templates/boats.json").string()));
    EXPECT_NO_THROW(library.check((kFixtures / "assets.json").string()));
    EXPECT_THROW(library.sceneBlueprint("Harbor"), LevelDataError);
    // Speed is a single number, so it can never be an empty list. That is a mistake in the calling
    // code, not in a level file, hence std::logic_error rather than LevelDataError.
    EXPECT_THROW(library.requireNonEmpty("Probe", "Speed"), std::logic_error);
}

// ---------------------------------------------------------------------------------------
// Broken level data

struct BadCase {
    // Shown through SCOPED_TRACE with each failure, so it should tell the cases apart.
    const char* what;
    const char* file;  // written into a copy of the fixture folder; the error is in it
    const char* text;
    // Looked for anywhere in the message, so it can leave out parts that vary, such as the place
    // at the end of the "Harbourmaster" message.
    const char* fragment;  // part of the message
    // Because the first occurrence counts, the marker has to be long enough to skip earlier ones.
    // In the ambiguous reference case "Twin" alone would hit the first object's name, while
    // "Twin"}} fits just the reference.
    const char* marker;    // the error points at the first occurrence of this text
    // A slash inside a key is written ~1 in a JSON pointer, so the override key "Liner/hul"
    // appears as Liner~1hul.
    const char* path;      // JSON pointer
    // When the problem only shows from another file: that file, which is the one checked.
    const char* otherFile = nullptr;
    const char* otherText = nullptr;
};

// Errors about something that is present point at the value, not its key: the unknown key "colour"
// is reported at 17. Errors about something left out point at the opening brace of the object that
// lacks it, as with the missing name. The cases lean on the fixture's own templates and assets
// (Liner, Lifeboat, Splash1), so renaming those breaks cases here.
const BadCase kBadCases[] = {
    {"reference a mode needs", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"onoff": true}}]}]})",
     "Probe.Target must be set when onoff is set: it aims at it", "{\"class\"", "/objects/0/scripts/0"},
    {"malformed JSON", "Bad.json", "{\"objects\": [\n  {\"name\": \"a\",}\n]}", "no trailing comma", "}\n]",
     "/objects/0"},
    {"unknown key", "Bad.json", "{\"objects\": [\n  {\"name\": \"a\", \"colour\": 17}\n]}", "unknown key \"colour\"",
     "17", "/objects/0/colour"},
    {"instance with its own components", "Bad.json", R"({"objects": [{"template": "Lifeboat", "components": []}]})",
     "unknown key \"components\" in a template instance", "[]", "/objects/0/components"},
    {"missing name", "Bad.json", R"({"objects": [{"tag": "x"}]})", "missing \"name\"", "{\"tag\"", "/objects/0"},
    {"slash in a name", "Bad.json", R"({"objects": [{"name": "a/b"}]})", "must not contain '/'", "\"a/b\"",
     "/objects/0/name"},
    {"bad layer", "Bad.json", R"({"objects": [{"name": "a", "layer": 32}]})",
     "layer must be a whole number from 0 to 31", "32", "/objects/0/layer"},
    {"unknown script", "Bad.json", R"({"objects": [{"name": "a", "scripts": [{"class": "Prob"}]}]})",
     "unknown script class \"Prob\" (did you mean \"Probe\"?)", "\"Prob\"", "/objects/0/scripts/0/class"},
    {"unknown component type", "Bad.json", R"({"objects": [{"name": "a", "components": [{"type": "RigidBdy"}]}]})",
     "unknown component type \"RigidBdy\" (did you mean \"RigidBody\"?)", "\"RigidBdy\"",
     "/objects/0/components/0/type"},
    {"script listed as a component", "Bad.json", R"({"objects": [{"name": "a", "components": [{"type": "Probe"}]}]})",
     "\"Probe\" is a script; list it under \"scripts\"", "\"Probe\"", "/objects/0/components/0/type"},
    {"unknown field", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Sped": 19}}]}]})",
     "unknown field \"Sped\" on Probe (did you mean \"Speed\"?)", "19", "/objects/0/scripts/0/fields/Sped"},
    {"unknown field listed", "Bad.json",
     R"({"objects": [{"name": "a", "components": [{"type": "RigidBody", "weight": 19}]}]})", "its fields: mass, drag",
     "19", "/objects/0/components/0/weight"},
    {"fraction for an int", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Count": 2.5}}]}]})",
     "expected a whole number, got 2.5", "2.5", "/objects/0/scripts/0/fields/Count"},
    {"string for a float", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Speed": "fast"}}]}]})",
     "expected a number, got a string for Probe.Speed", "\"fast\"", "/objects/0/scripts/0/fields/Speed"},
    {"colour without alpha", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Tint": [255, 0, 0]}}]}]})",
     "[r, g, b, a]", "[255", "/objects/0/scripts/0/fields/Tint"},
    {"bad list element", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Points": [[0, 0, 0], [1, 2]]}}]}]})",
     "[x, y, z]", "[1, 2]", "/objects/0/scripts/0/fields/Points/1"},
    {"layer out of a mask", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Mask": [3, 40]}}]}]})",
     "layer number from 0 to 31", "40", "/objects/0/scripts/0/fields/Mask/1"},
    {"dangling reference", "Bad.json",
     R"({"objects": [{"name": "MoveAll", "children": [{"name": "hull"}]},
 {"name": "a", "scripts": [{"class": "Probe", "fields": {"Target": "MoveAll/hul"}}]}]})",
     "no object \"MoveAll/hul\": \"MoveAll\" has no child \"hul\" (did you mean \"hull\"?)", "\"MoveAll/hul\"",
     "/objects/1/scripts/0/fields/Target"},
    {"ambiguous reference", "Bad.json",
     R"({"objects": [{"name": "Twin"}, {"name": "Twin"},
 {"name": "a", "scripts": [{"class": "Probe", "fields": {"Target": "Twin"}}]}]})",
     "ambiguous reference \"Twin\": 2 root objects", "\"Twin\"}}", "/objects/2/scripts/0/fields/Target"},
    {"reference to an object without a body", "Bad.json",
     R"({"objects": [{"name": "Plain"}, {"name": "a", "scripts": [{"class": "Probe", "fields": {"Body": "Plain"}}]}]})",
     "object \"Plain\" has no RigidBody", "\"Plain\"}}", "/objects/1/scripts/0/fields/Body"},
    {"missing asset", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Look": "Stee"}}]}]})",
     "no material named \"Stee\"", "\"Stee\"", "/objects/0/scripts/0/fields/Look"},
    {"missing clip in a list", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Sounds": ["Splash1", "Splash3"]}}]}]})",
     "no clip named \"Splash3\"", "\"Splash3\"", "/objects/0/scripts/0/fields/Sounds/1"},
    {"unknown template in a field", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Spawn": "Lifebot"}}]}]})",
     "unknown template \"Lifebot\" (did you mean \"Lifeboat\"?)", "\"Lifebot\"", "/objects/0/scripts/0/fields/Spawn"},
    {"unknown template instance", "Bad.json", R"({"objects": [{"template": "Lner"}]})",
     "unknown template \"Lner\" (did you mean \"Liner\"?)", "\"Lner\"", "/objects/0/template"},
    {"bad override path", "Bad.json",
     R"({"objects": [{"template": "Liner", "overrides": {"Liner/hul": {"Probe": {"Speed": 1}}}}]})",
     "bad override path \"Liner/hul\"", "{\"Probe\"", "/objects/0/overrides/Liner~1hul"},
    {"override of a component the object lacks", "Bad.json",
     R"({"objects": [{"template": "Liner", "overrides": {"Liner/hull/deck": {"Probe": {"Speed": 1}}}}]})",
     "has no Probe", "{\"Speed\"", "/objects/0/overrides/Liner~1hull~1deck/Probe"},
    {"empty required list", "Bad.json",
     R"({"objects": [{"name": "a", "scripts": [{"class": "Splash", "fields": {"Water1": []}}]}]})",
     "Splash.Water1 must not be empty", "[]", "/objects/0/scripts/0/fields/Water1"},
    {"required list left out", "Bad.json", R"({"objects": [{"name": "a", "scripts": [{"class": "Splash"}]}]})",
     "Splash.Water1 must not be empty", "{\"class\"", "/objects/0/scripts/0"},
    {"binding to a missing handler", "Bad.json",
     R"({"objects": [{"name": "Dock", "scripts": [{"class": "Probe"}]},
 {"name": "B", "components": [{"type": "Button", "target": "Dock", "script": "Probe", "handler": "Fir"}]}]})",
     "Probe has no handler \"Fir\" (did you mean \"Fire\"?)", "\"Fir\"", "/objects/1/components/0/handler"},
    {"binding to a script the target lacks", "Bad.json",
     R"({"objects": [{"name": "Dock", "scripts": [{"class": "Probe"}]},
 {"name": "B", "components": [{"type": "Button", "target": "Dock", "script": "Splash", "handler": "Fire"}]}]})",
     "object \"Dock\" has no Splash; it has: Probe", "\"Splash\"", "/objects/1/components/0/script"},
    {"dangling reference inside a scene's template", "Bad.json",
     R"({"objects": [], "templates": [{"name": "Raft", "scripts": [{"class": "Probe", "fields": {"Target": "Raft/oar"}}]}]})",
     "no object \"Raft/oar\"", "\"Raft/oar\"", "/templates/0/scripts/0/fields/Target"},
    {"template that contains itself", "Bad.json",
     R"({"objects": [], "templates": [{"name": "Raft", "children": [{"template": "Raft"}]}]})",
     "template \"Raft\" contains itself: Raft -> Raft", "\"Raft\"}", "/templates/0/children/0/template"},
    {"template name taken twice", "templates/extra.json", R"({"templates": [{"name": "Lifeboat"}]})",
     "a template named \"Lifeboat\" already exists", "\"Lifeboat\"", "/templates/0/name"},
    // A shared template file on its own: every check that needs no scene still holds.
    {"shared template's body reference to a part without one", "templates/skiff.json",
     R"({"templates": [{"name": "Skiff", "children": [{"name": "oar"}],
 "scripts": [{"class": "Probe", "fields": {"Body": "Skiff/oar"}}]}]})",
     "object \"Skiff/oar\" has no RigidBody", "\"Skiff/oar\"", "/templates/0/scripts/0/fields/Body"},
    {"shared template's binding to a handler its part lacks", "templates/skiff.json",
     R"({"templates": [{"name": "Skiff", "children": [{"name": "helm", "scripts": [{"class": "Probe"}]}],
 "components": [{"type": "Button", "target": "Skiff/helm", "script": "Probe", "handler": "Fir"}]}]})",
     "Probe has no handler \"Fir\"", "\"Fir\"", "/templates/0/components/0/handler"},
    {"shared template's required field left unset", "templates/skiff.json",
     R"({"templates": [{"name": "Skiff", "children": [{"name": "a", "scripts": [{"class": "Splash"}]}]}]})",
     "Splash.Water1 must not be empty", "{\"class\"", "/templates/0/children/0/scripts/0"},
    {"shared template naming an unknown template", "templates/skiff.json",
     R"({"templates": [{"name": "Skiff", "scripts": [{"class": "Probe", "fields": {"Spawns": ["Lifeboat", "Lifebot"]}}]}]})",
     "unknown template \"Lifebot\"", "\"Lifebot\"", "/templates/0/scripts/0/fields/Spawns/1"},
    {"scene path that the placing scene lacks", "templates/skiff.json",
     R"({"templates": [{"name": "Skiff", "scripts": [{"class": "Probe", "fields": {"Target": "Harbourmaster"}}]}]})",
     "no root object is named \"Harbourmaster\" (in the copy of template \"Skiff\" placed at ", "\"Harbourmaster\"",
     "/templates/0/scripts/0/fields/Target", "Bad.json", R"({"objects": [{"name": "Quay"}, {"template": "Skiff"}]})"},
    {"particle rate past the limit", "Bad.json",
     R"({"objects": [{"name": "a", "components": [{"type": "ParticleEmitter", "rate": 3.4e38}]}]})",
     "ParticleEmitter.rate must be from 0 to 10000, got 3.4e+38", "3.4e38", "/objects/0/components/0/rate"},
    {"particle rate below zero", "Bad.json",
     R"({"objects": [{"name": "a", "components": [{"type": "ParticleEmitter", "rate": -1}]}]})",
     "ParticleEmitter.rate must be from 0 to 10000, got -1", "-1", "/objects/0/components/0/rate"},
    {"live particles past the limit", "Bad.json",
     R"({"objects": [{"name": "a", "components": [{"type": "ParticleEmitter", "maxParticles": 2000000000}]}]})",
     "ParticleEmitter.maxParticles must be from 0 to 100000", "2000000000", "/objects/0/components/0/maxParticles"},
    {"unknown asset section", "assets.json", R"({"materials": {}, "sounds": {}})", "unknown section \"sounds\"", "{}}",
     "/sounds"},
};

SourcePos positionOfMarker(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return {};
    SourcePos pos{1, 1};
    // Stops just before the marker, so the column ends on its first character. A newline moves to
    // the next line and starts its column at 1 again.
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++pos.line;
            pos.column = 1;
        } else {
            ++pos.column;
        }
    }
    return pos;
}

TEST(BrokenLevelData, NameFileLineColumnAndPath) {
    const ComponentRegistry registry = testRegistry();
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path root = fs::temp_directory_path() / ("valdora-level-errors-" + std::to_string(getpid()));
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case wrote. Without this a broken templates/extra.json would
        // stay behind and could fail the cases after it.
        fs::remove_all(root);
        fs::create_directories(root);
        // The fixture files go in before the case's own, because one case replaces assets.json.
        // The stream below overwrites an existing file, while fs::copy would throw on finding one.
        fs::copy(kFixtures / "assets.json", root / "assets.json");
        fs::copy(kFixtures / "templates", root / "templates");
        const fs::path file = root / c.file;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the library looks for it. Binary mode keeps each newline a single byte.
        std::ofstream(file, std::ios::binary) << c.text;
        const fs::path checked = c.otherFile ? root / c.otherFile : file;
        if (c.otherFile) std::ofstream(checked, std::ios::binary) << c.otherText;

        LevelLibrary library(root.string(), registry);
        library.requireNonEmpty("Splash", "Water1");
        // The last argument ends the message: "Probe.Target must be set when onoff is set: it aims
        // at it". The rule applies only while onoff is true, so other cases may leave Target out.
        library.require("Probe", "Target", "onoff", "it aims at it");
        try {
            library.check(checked.string());
            // Not fatal, so the remaining cases still run after one is wrongly accepted.
            ADD_FAILURE() << "accepted";
        } catch (const LevelDataError& e) {
            // Worked out from the case's main text even when another file was checked, since the
            // error must name the file that holds the mistake and not the one that brought it to
            // light.
            const SourcePos expected = positionOfMarker(c.text, c.marker);
            // Guards the table itself: a marker with a typing mistake is reported as such, not as
            // a wrong position from the library.
            ASSERT_NE(expected.line, 0) << "marker not in the text: " << c.marker;
            EXPECT_EQ(e.file(), file.string());
            EXPECT_EQ(e.pos(), expected) << e.what();
            EXPECT_EQ(e.jsonPath(), c.path) << e.what();
            EXPECT_NE(e.message().find(c.fragment), std::string::npos) << e.what();
            const std::string where =
                file.string() + ":" + std::to_string(expected.line) + ":" + std::to_string(expected.column) + ": ";
            // rfind with start 0 can match only at the very beginning, so this asks whether what()
            // opens with file, line and column.
            EXPECT_EQ(std::string(e.what()).rfind(where, 0), 0u) << e.what();
        }
    }
    fs::remove_all(root);
}

// `depth` objects, each the only child of the one before; the innermost holds `inner`
// (extra members of its object, such as children of its own).
std::string nestedObjects(int depth, const std::string& inner = "") {
    std::string text;
    // For depth 2 this writes {"name": "n", "children": [{"name": "n" and leaves both objects
    // open, so that inner can still add members to the last one.
    for (int i = 0; i < depth; ++i) text += std::string(i ? ", \"children\": [" : "") + "{\"name\": \"n\"";
    // Lands after the innermost name, so a non-empty inner has to begin with a comma.
    text += inner;
    // The outermost object is in no children list of its own here, so it closes with a brace
    // alone. The others close their list as well: depth 2 ends in }]}.
    for (int i = 0; i < depth; ++i) text += i + 1 < depth ? "}]" : "}";
    return text;
}

// Where the `n`th (1-based) occurrence of `marker` starts, as a position.
SourcePos positionOfNth(const std::string& text, const std::string& marker, int n) {
    std::size_t at = std::string::npos;
    // npos stands for no match yet, so the first search starts at 0 and each later one a character
    // past the previous match.
    for (int i = 0; i < n; ++i) at = text.find(marker, at == std::string::npos ? 0 : at + 1);
    // Cuts the text just before the match and puts a control character there. The level texts do
    // not contain that character, so positionOfMarker finds it at exactly the wanted spot.
    return positionOfMarker(text.substr(0, at) + "\x01", "\x01");
}

// Nesting that would exhaust the stack of any recursive walk is a plain level-data error.
TEST(BrokenLevelData, RefusesNestingTooDeep) {
    const ComponentRegistry registry = testRegistry();
    LevelLibrary library(kFixtures.string(), registry);
    // Hands back a copy of the error so that message, position and path can be examined after the
    // catch, or nothing when the text is accepted. Exceptions of other types pass through and fail
    // the test.
    auto errorOf = [&](const std::string& text) -> std::optional<LevelDataError> {
        try {
            library.sceneFromText("Deep", "Deep.json", text);
        } catch (const LevelDataError& e) {
            return e;
        }
        return std::nullopt;
    };

    // The accepting side of the bound: exactly kMaxObjectDepth objects must still load.
    EXPECT_FALSE(errorOf("{\"objects\": [" + nestedObjects(kMaxObjectDepth) + "]}")) << "the deepest allowed";

    // Each object adds two JSON levels, its brace and the list around it, so this text is about
    // 20,000 levels deep and passes the bound on raw JSON nesting as well. The check below
    // therefore names no number.
    auto e = errorOf("{\"objects\": [" + nestedObjects(10'000) + "]}");
    ASSERT_TRUE(e) << "once a crash in the parser";
    EXPECT_NE(e->message().find("nested more than"), std::string::npos) << e->what();

    // 300 objects make 601 JSON levels, under the 1024 allowed, so the bound on objects is the one
    // that has to answer.
    const std::string deep = "{\"objects\": [" + nestedObjects(300) + "]}";
    e = errorOf(deep);
    ASSERT_TRUE(e);
    EXPECT_NE(e->message().find("nested more than 256 deep"), std::string::npos) << e->what();
    // Points at the first object past the bound, not at the innermost one or the end of the text.
    EXPECT_EQ(e->pos(), positionOfNth(deep, "{\"name\"", kMaxObjectDepth + 1)) << e->what();
    EXPECT_EQ(e->jsonPath().rfind("/objects/0/children/0/children/0/", 0), 0u);

    // The brackets are never closed. The depth error must come while reading them, before the text
    // is found to end too early.
    std::string arrays(5'000, '[');
    arrays = R"({"objects": [{"name": "a", "scripts": [{"class": "Probe", "fields": {"Steps": )" + arrays;
    e = errorOf(arrays);
    ASSERT_TRUE(e);
    EXPECT_NE(e->message().find("nested more than 1024 deep"), std::string::npos) << e->what();
    EXPECT_EQ(e->pos().line, 1);
    // Six levels are open before the Steps list: root, objects, object, scripts, script and
    // fields. The first bracket of Steps is thus level 7, and level 1025, the first one refused,
    // is bracket 1019. Find gives a position counted from 0, so adding 1019 gives that bracket's
    // column counted from 1.
    EXPECT_EQ(static_cast<std::size_t>(e->pos().column), arrays.find('[', arrays.find("Steps")) + 1024 - 5);

    // Two templates each within the bound, placed one inside the other, are not.
    const std::string chained = "{\"objects\": [{\"template\": \"Outer\"}], \"templates\": [" +
                                nestedObjects(200, ", \"children\": [{\"template\": \"Inner\"}]") + ", " +
                                nestedObjects(200) + "]}";
    // Both chains were written with "n" as the name throughout. Only the outermost object of each
    // gets a template name, which is what the two references look for.
    std::string named = chained;
    named.replace(named.find("\"n\""), 3, "\"Outer\"");
    // The search starts after the reference to Inner, which is the innermost part of the first
    // chain, so the next "n" is the outermost name of the second. From the start of the text it
    // would rename Outer's second object.
    named.replace(named.find("\"n\"", named.find("\"Inner\"}")), 3, "\"Inner\"");
    e = errorOf(named);
    ASSERT_TRUE(e);
    // 200 objects of Outer with 200 of Inner below them come to 400 levels, which shows only when
    // the copies are put in place.
    EXPECT_NE(e->message().find("once templates are expanded"), std::string::npos) << e->what();
}

// Templates that each place ten copies of the next multiply: a few kilobytes would expand to
// millions of objects and exhaust memory. Past the limit the scene is refused at the
// template instance that passes it, naming the chain.
TEST(BrokenLevelData, RefusesTemplatesThatExpandPastTheObjectLimit) {
    const ComponentRegistry registry = testRegistry();
    LevelLibrary library(kFixtures.string(), registry);
    // T0 is one object and each later template is one root with ten copies of the one before, so
    // the sizes run 1, 11, 111, 1,111, 11,111 and 111,111. The scene places the last template, T4
    // for 5 levels and T5 for 6.
    auto chainOf = [](int levels) {
        std::string templates = R"({"name": "T0"})";
        for (int i = 1; i < levels; ++i) {
            std::string children;
            for (int k = 0; k < 10; ++k)
                children += std::string(k ? ", " : "") + "{\"template\": \"T" + std::to_string(i - 1) + "\"}";
            // Each template starts a new line, so an error's line number tells which template it
            // is in.
            templates += ",\n{\"name\": \"T" + std::to_string(i) + "\", \"children\": [" + children + "]}";
        }
        return "{\"objects\": [{\"template\": \"T" + std::to_string(levels - 1) + "\"}], \"templates\": [\n" +
               templates + "]}";
    };
    // 11,111 objects are fine; 111,111 are not.
    EXPECT_NO_THROW(library.sceneFromText("Wide", "Wide.json", chainOf(5)));
    const std::string text = chainOf(6);
    try {
        library.sceneFromText("Wide", "Wide.json", text);
        ADD_FAILURE() << "accepted";
    } catch (const LevelDataError& e) {
        // The tenth copy of T4 is the one whose first object is the 100,001st.
        EXPECT_EQ(e.message(),
                  "template \"T4\" placed here brings the scene past 100000 objects once templates are "
                  "expanded (T5 -> T4)");
        EXPECT_EQ(e.file(), "Wide.json");
        // T5's root and nine copies of T4 make 1 + 9 x 11,111 = 100,000 objects, exactly the
        // limit. The marker's closing brace skips T4's own "name" entry, which is followed by a
        // comma.
        EXPECT_EQ(e.pos(), positionOfNth(text, "\"T4\"}", 10)) << e.what();
        // The path leads to where the instance is written in the templates, not to a place in the
        // expanded scene. Counting from 0, template 5 is T5 and child 9 is its tenth copy.
        EXPECT_EQ(e.jsonPath(), "/templates/5/children/9/template");
    }
}

// A broken scene leaves the running one alone and builds nothing.
TEST(BrokenLevelData, BrokenSceneIsNotStarted) {
    const ComponentRegistry registry = testRegistry();
    LevelLibrary library(kFixtures.string(), registry);
    std::ostringstream trace;
    Application app(AppConfig{.trace = &trace}, registry, &library);
    // A working scene has to be running first, so that there is something the failed loads could
    // damage.
    app.loadSceneNow("Quay");
    // The text is well-formed JSON, so the refusal comes from the unknown script class.
    EXPECT_THROW(library.sceneFromText("Broken", "Broken.json",
                                       R"({"objects": [{"name": "x", "scripts": [{"class": "Nope"}]}]})"),
                 LevelDataError);
    // The fixture folder holds only Harbour and Quay. The name must be refused before the running
    // scene is given up, or the checks below would find no scene or an empty one.
    EXPECT_THROW(app.loadSceneNow("Missing"), LevelDataError);
    ASSERT_NE(app.scene(), nullptr);
    EXPECT_EQ(app.scene()->name(), "Quay");
    // Having the right name is not enough: an object from Quay must still be there, so the scene
    // was not emptied either.
    EXPECT_NE(app.scene()->findByPath("Pier"), nullptr);
}

}  // namespace
}  // namespace engine
