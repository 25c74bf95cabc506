// `valdora check --warn`: level data that loads but probably does not do what its author
// meant. Each case is a small folder of level data and the warnings it must give, and only
// those: a case that should stay quiet lists none.
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "engine/level/level_library.h"
#include "engine/level/level_warnings.h"
#include "support/child_run.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

namespace fs = std::filesystem;

// Writes small folders of level data to disk, runs the warning pass over them and compares what
// comes back with a table. cases() holds that table: an entry pairs the files to write with the
// place and wording of the warnings due. warningsOf() turns the files into a folder, loads it
// under the game's rules and returns the warnings. The table names line numbers, so the line
// breaks inside the JSON strings are part of the expectations. Further tests run the built program
// on such a folder and put the shipped scenes through the same pass.
struct File {
    const char* path;  // within the folder
    const char* text;
};

// Matched by parts: the place must begin the warning's own place, and the message need only occur
// somewhere in the warning's message. Columns and the rest of the wording can change without
// touching the table.
struct Expected {
    const char* where;    // "file:line" the warning points at
    const char* message;  // a part of its message
};

// An empty warnings list is an expectation too: the case must then give none. The files hold bare
// pointers, so their text has to outlive the table, as literals and the static strings in cases()
// do.
struct WarnCase {
    const char* what;
    std::vector<File> files;
    std::vector<Expected> warnings;
};

// A ship controller that taps layer 8, for the tap cases.
constexpr const char* kTapper =
    R"(    { "name": "Ship", "scripts": [ { "class": "UserControl", "fields": { "Maskedlayers": [8] } } ] },)";

std::string scene(const std::string& objects) { return "{ \"objects\": [\n" + objects + "\n] }\n"; }

// The strings are static and come before the table because the table keeps their c_str() pointers.
// A local string, or one changed after the table is built, would leave those pointers dangling.
const std::vector<WarnCase>& cases() {
    // Layer 8 is in the tapper's mask, so the trigger is the only thing left to warn about.
    static const std::string tapTrigger = scene(std::string(kTapper) + R"(
    { "name": "Ahead", "tag": "FORWARD", "layer": 8,
      "components": [ { "type": "BoxCollider", "isTrigger": true } ] })");
    // Left has a solid collider and only its layer is wrong. Right has the layer right and a solid
    // box beside its trigger, so it must stay quiet.
    static const std::string tapLayer = scene(std::string(kTapper) + R"(
    { "name": "Left", "tag": "LEFT", "layer": 3, "components": [ { "type": "SphereCollider" } ] },
    { "name": "Right", "tag": "RIGHT", "layer": 8,
      "components": [ { "type": "BoxCollider", "isTrigger": true }, { "type": "BoxCollider" } ] })");
    // Astern is on the tapped layer but lists no components, which needs a different message from
    // having triggers only.
    static const std::string tapNone = scene(std::string(kTapper) + R"(
    { "name": "Astern", "tag": "BACK", "layer": 8 })");
    // Ahead has the same tag on an untapped layer and no collider, but without a UserControl in
    // the scene neither counts as a mistake.
    static const std::string noTapper = scene(R"(
    { "name": "Ahead", "tag": "FORWARD", "layer": 3 })");
    // The mask is a plain number here, not a list: 512 is 1 shifted left by 9, so it holds layer 9
    // alone. Boat gives no layer and counts as layer 0. No object places it; it is reached only
    // through the Water1 field of Splash.
    static const std::string rescue = R"({ "objects": [
    { "name": "Sea", "scripts": [ { "class": "RESCUEmission", "fields": { "Maskedlayers": 512 } } ] },
    { "name": "Splasher", "scripts": [ { "class": "Splash", "fields": { "Water1": ["Boat"] } } ] }
  ],
  "templates": [
    { "name": "Boat", "tag": "AntHome", "components": [ { "type": "BoxCollider" } ] }
  ] }
)";
    // Depth is taken from the sea surface at height 2, so Wreck at -60 is 62 below it. Keel at -40
    // is 42 below and stays quiet. Anchor itself is only 12 below, but its scale of 10 stretches
    // the chain's -5 to -50, which puts Chain at -60 and again 62 below.
    static const std::string deep = scene(R"(
    { "name": "Surface", "tag": "SeaSurface", "position": [0, 2, 0] },
    { "name": "Wreck", "position": [0, -60, 0], "children": [ { "name": "Mast", "position": [0, 5, 0] } ] },
    { "name": "Keel", "position": [0, -40, 0] },
    { "name": "Anchor", "position": [0, -10, 0], "scale": [1, 10, 1], "children": [ { "name": "Chain", "position": [0, -5, 0] } ] })");
    // Buoy and Raft are both about 4.24 from Berg's centre. After the 45 degree turn Raft lies
    // along the long side, within its half length of 5, while Buoy lies along the thin side,
    // beyond its half width of 1. Seal is 5 from Floe, outside the radius of 3 as written but
    // inside the 6 it has once scaled by 2. Crest belongs to Berg, and Gull is only inside a
    // trigger.
    static const std::string ice = scene(R"(
    { "name": "Berg", "tag": "IceBurg", "position": [0, 0, 50], "rotation": [0, 45, 0],
      "components": [ { "type": "BoxCollider", "size": [10, 10, 2] } ], "children": [ { "name": "Crest", "components": [ { "type": "MeshRenderer" } ] } ] },
    { "name": "Buoy", "position": [3, 0, 53], "components": [ { "type": "MeshRenderer" } ] },
    { "name": "Raft", "position": [3, 0, 47], "components": [ { "type": "MeshRenderer" } ] },
    { "name": "Mist", "tag": "IceBurg", "position": [0, 0, 80], "components": [ { "type": "SphereCollider", "isTrigger": true, "radius": 9 } ] },
    { "name": "Gull", "position": [0, 0, 81], "components": [ { "type": "MeshRenderer" } ] },
    { "name": "Floe", "tag": "IceBurg", "position": [0, 0, 120], "scale": [2, 2, 2], "components": [ { "type": "SphereCollider", "radius": 3 } ] },
    { "name": "Seal", "position": [5, 0, 120], "components": [ { "type": "MeshRenderer" } ] })");
    // Only the second Crate matches in name, position and parent. The others differ in one respect
    // each: a z of 4, the name Barrel, or Shelf as the parent. The second Lid gets no warning of
    // its own.
    static const std::string twice = scene(R"(
    { "name": "Crate", "position": [1, 2, 3], "children": [ { "name": "Lid" } ] },
    { "name": "Crate", "position": [1, 2, 3], "children": [ { "name": "Lid" } ] },
    { "name": "Crate", "position": [1, 2, 4] },
    { "name": "Barrel", "position": [1, 2, 3] },
    { "name": "Shelf", "children": [ { "name": "Crate", "position": [1, 2, 3] } ] })");
    // Used is defined in the shared templates file of this case, Local and Spawned in the scene
    // itself. Spawned is never placed, but Water1 names it, so only Local is left over.
    static const std::string used = R"({ "objects": [
    { "template": "Used", "name": "Here" },
    { "name": "Splasher", "scripts": [ { "class": "Splash", "fields": { "Water1": ["Spawned"] } } ] }
  ],
  "templates": [
    { "name": "Local" },
    { "name": "Spawned" }
  ] }
)";
    // List a case's warnings in the order the pass returns them, since the test pairs them by
    // index. In the last case the shared template's warning comes before the one for the scene's
    // own.
    static const std::vector<WarnCase> all = {
        {"a tap target whose only collider is a trigger",
         {{"Taps.json", tapTrigger.c_str()}},
         {{"Taps.json:3", "tap target \"Ahead\" (tag FORWARD) has only trigger colliders"}}},
        {"a tap target on a layer the mask leaves out; a solid collider beside a trigger is fine",
         {{"Taps.json", tapLayer.c_str()}},
         {{"Taps.json:3",
           "\"Left\" (tag LEFT) is on layer 3, which UserControl.Maskedlayers leaves out (it holds "
           "layers 8)"}}},
        {"a tap target with no collider at all",
         {{"Taps.json", tapNone.c_str()}},
         {{"Taps.json:3", "has no collider"}}},
        {"a tag nobody taps in that scene", {{"Quiet.json", noTapper.c_str()}}, {}},
        {"a spawnable lifeboat off the rescue mask (512 is layer 9)",
         {{"Rescue.json", rescue.c_str()}},
         {{"Rescue.json:6",
           "\"Boat\" (tag AntHome) is on layer 0, which RESCUEmission.Maskedlayers leaves out (it "
           "holds layers 9)"}}},
        {"far below the sea, named once for the object and its children; the depth counts from the sea",
         {{"Deep.json", deep.c_str()}},
         {{"Deep.json:4", "object \"Wreck\" starts 62.0 units below the sea"},
          {"Deep.json:6", "object \"Anchor/Chain\" starts 62.0 units below the sea"}}},
        {"inside an iceberg's solid collider at start (turned: the raft is in, the buoy as far off along the thin side "
         "is not; scaled), not its own parts nor a trigger",
         {{"Ice.json", ice.c_str()}},
         {{"Ice.json:6", "object \"Raft\" starts inside \"Berg\" ("},
          {"Ice.json:10", "object \"Seal\" starts inside \"Floe\""}}},
        {"the same name in the same place under one parent, once for the copy and its children",
         {{"Crates.json", twice.c_str()}},
         {{"Crates.json:4", "object \"Crate\" has the name and place of \"Crate\" ("}}},
        {"clips without a recipe family or a file",
         {{"Empty.json", "{ \"objects\": [] }"}, {"assets.json", R"({ "clips": {
    "Horn": { "family": "horn" },
    "Thud": {},
    "Song": { "file": "song.ogg" }
  } })"}},
         {{"assets.json:3", "clip \"Thud\" names no recipe family"}}},
        {"templates no scene uses: shared, and a scene's own; a field's spawn counts as a use",
         {{"Used.json", used.c_str()}, {"templates/kit.json", R"({ "templates": [
    { "name": "Used" },
    { "name": "Spare" }
  ] })"}},
         {{"templates/kit.json:3", "template \"Spare\" is used by no scene"},
          {"Used.json:6", "template \"Local\" of scene Used is used by no object of it"}}},
    };
    return all;
}

class LevelWarningsTest : public testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's folder.
    // Clearing it first removes what an earlier process with the same id may have left.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("valdora-warn-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Starts from an empty folder on each call, so files of the case before cannot add warnings or
    // count as uses. The files stay on disk afterwards until the next call or TearDown.
    std::vector<engine::LevelWarning> warningsOf(const std::vector<File>& files) {
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
        // The stream is a temporary that closes at the end of the statement, so each file is fully
        // written before the library reads the folder.
        for (const File& f : files) std::ofstream(dir_ / f.path) << f.text;
        engine::LevelLibrary library(dir_.string(), testing_support::gameRegistry());
        declareLevelRules(library);
        return engine::LevelWarnings(warningRules()).folder(library);
    }

    fs::path dir_;
};

TEST_F(LevelWarningsTest, EachLikelyMistakeIsNamedWhereItIsWritten) {
    for (const WarnCase& c : cases()) {
        SCOPED_TRACE(c.what);
        const std::vector<engine::LevelWarning> got = warningsOf(c.files);
        std::string all;
        for (const auto& w : got) all += "\n  " + w.text();
        // Stops the test on a wrong count, because the loop below indexes the expected list by the
        // position of the warning received. The message lists all that came back.
        ASSERT_EQ(got.size(), c.warnings.size()) << all;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const std::string where = (dir_ / c.warnings[i].where).string() + ":";
            EXPECT_EQ(got[i].where.rfind(where, 0), 0u) << got[i].text();
            EXPECT_NE(got[i].message.find(c.warnings[i].message), std::string::npos) << got[i].text();
            EXPECT_EQ(got[i].text(), got[i].where + ": warning: " + got[i].message);
        }
    }
}

// The command prints them as an editor reads them, keeps its exit code (they are legal), and
// with files named keeps to those.
TEST_F(LevelWarningsTest, CheckWarnPrintsThemAndStillSucceeds) {
    const WarnCase* crates = nullptr;
    for (const WarnCase& c : cases())
        if (c.files[0].path == std::string("Crates.json")) crates = &c;
    ASSERT_NE(crates, nullptr);
    // Called for the folder it leaves behind, which the child process then reads; the returned
    // warnings are not needed. Quiet.json gives a second scene with nothing to report.
    warningsOf({crates->files[0], {"Quiet.json", "{ \"objects\": [] }"}});
    const std::string valdora = std::string(VALDORA_BINARY) + " --scenes " + dir_.string() + " check ";
    testing_support::ChildRun r = testing_support::runChild(valdora + "--warn");
    EXPECT_EQ(r.code, 0) << r.output;
    // Column 5 is the brace of the second Crate, after four spaces of indent.
    EXPECT_NE(r.output.find((dir_ / "Crates.json").string() + ":4:5: warning: object \"Crate\""), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("2 scenes are sound, 1 warning\n"), std::string::npos) << r.output;

    // Crates.json is still in the folder, so a count of 0 shows that its warning was left out
    // because only Quiet.json was named.
    r = testing_support::runChild(valdora + "--warn " + (dir_ / "Quiet.json").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output, "valdora check: 1 file is sound, 0 warnings\n");

    r = testing_support::runChild(valdora);
    EXPECT_EQ(r.output, "valdora check: 2 scenes are sound\n") << "warnings only when asked";
}

// The designers' sample and the shipped levels are meant to be copied: they must not teach a
// mistake.
TEST_F(LevelWarningsTest, TheShippedLevelDataGivesNone) {
    engine::LevelLibrary library(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
    declareLevelRules(library);
    // Each warning is reported as its own failure without stopping, so one run names them all.
    for (const engine::LevelWarning& w : engine::LevelWarnings(warningRules()).folder(library))
        ADD_FAILURE() << w.text();
}

}  // namespace
}  // namespace valdora
