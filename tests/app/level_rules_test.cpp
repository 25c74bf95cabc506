// The game's own level rules: lists a script draws from must not be empty where the contact
// that draws from them can happen, refused with the place of the offending value.
#include <string>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

struct RuleCase {
    const char* what;
    const char* script;  // one script entry of an object named Spot
    const char* where;   // JSON path named by the refusal (the value, or the script that lacks
                         // it), empty when the scene is sound
    const char* field;   // the script and field the message names
};

const RuleCase kCases[] = {
    {"a spawner with no blast people", R"({ "class": "CreatPeopleManRun", "fields": { "People": [] } })",
     "/objects/0/scripts/0/fields/People", "CreatPeopleManRun.People"},
    {"a building with no gun people",
     R"({ "class": "CreatPeopleManRun", "fields": { "People": ["Passenger"], "building": true } })",
     "/objects/0/scripts/0", "CreatPeopleManRun.RandomPeople"},
    {"a truck with no spawn point",
     R"({ "class": "CreatPeopleManRun",
          "fields": { "People": ["Passenger"], "RandomPeople": ["Passenger"], "truck": true } })",
     "/objects/0/scripts/0", "CreatPeopleManRun.SPAW"},
    {"a spawner that only blasts reach", R"({ "class": "CreatPeopleManRun", "fields": { "People": ["Passenger"] } })",
     "", ""},
    {"a splash with nothing to show", R"({ "class": "Splash", "fields": { "Water1": [] } })",
     "/objects/0/scripts/0/fields/Water1", "Splash.Water1"},
    {"a splash left at its default", R"({ "class": "Splash" })", "/objects/0/scripts/0", "Splash.Water1"},
    {"breaking water that is not there", R"({ "class": "IceBurgTrigger" })", "/objects/0/scripts/0",
     "IceBurgTrigger.BrakeWater"},
    {"an armed bell with no sound", R"({ "class": "warningbell", "fields": { "onoff": true } })",
     "/objects/0/scripts/0", "warningbell.warningbells"},
    {"an unarmed bell needs none", R"({ "class": "warningbell" })", "", ""},
    {"a craft with no wreck", R"({ "class": "Heathbar", "fields": { "playsoundclip": ["IceImpact"] } })",
     "/objects/0/scripts/0", "Heathbar.PlaneCrash"},
    {"a craft with no crash sound",
     R"({ "class": "Heathbar", "fields": { "PlaneCrash": ["Passenger"], "playsoundclip": [] } })",
     "/objects/0/scripts/0/fields/playsoundclip", "Heathbar.playsoundclip"},
    {"a rocket with no burst", R"({ "class": "SAMrocket", "fields": { "myRange": 5 } })", "/objects/0/scripts/0",
     "SAMrocket.explosion"},
    {"an impact with no sound", R"({ "class": "PlaySoundTrigger", "fields": { "Nuke": true } })",
     "/objects/0/scripts/0", "PlaySoundTrigger.playsoundclip"},
};

TEST(LevelRulesTest, ListsThatAScriptDrawsFromAreRefusedWhenEmpty) {
    engine::LevelLibrary library(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
    declareLevelRules(library);
    for (const RuleCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            std::string(R"({ "objects": [ { "name": "Spot", "scripts": [ )") + c.script + " ] } ] }";
        try {
            library.sceneFromText("Rules", "rules.json", text);
            EXPECT_STREQ(c.where, "") << "accepted";
        } catch (const engine::LevelDataError& e) {
            EXPECT_EQ(e.jsonPath(), c.where) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("rules.json:", 0), 0u) << e.what();
            EXPECT_GT(e.pos().line, 0) << e.what();
            EXPECT_NE(e.message().find(c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace valdora
