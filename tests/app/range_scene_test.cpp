// RANGE as shipped, played through the headless runner with demos/range.input: every combat
// script of the range seen at work in the trace, up to the helicopter's crash.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "combat/Heathbar.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/scene.h"
#include "menus/pref_keys.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

using nlohmann::json;

// One frame at the run's 60 fps, used as the tolerance for events that can only fall on a frame.
constexpr double kFrame = 1.0 / 60.0;

// The 36 seconds are played once for the whole suite, and the tests then only read the trace, the
// stored values and the final scene. A test that played on or changed the application would alter
// what the others see.
class RangeRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because the application keeps a pointer to the library and outlives this
        // function.
        static engine::LevelLibrary library(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
        declareLevelRules(library);
        engine::AppConfig config;
        config.trace = &trace_;
        config.log = &log_;
        app_ = new engine::Application(config, testing_support::gameRegistry(), &library);
        prepareGame(*app_, "");
        app_->loadSceneNow("RANGE");
        RunOptions options;
        options.input = engine::loadInputScript(VALDORA_SOURCE_DIR "/demos/range.input");
        options.fps = 60.0;
        HeadlessRunner runner(*app_, std::move(options));
        while (runner.clock() < 36.0) runner.playFrame();
        // Parsing waits until the run is over, so events_ holds the whole trace, one JSON object a
        // line, in the order it was written.
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) events_.push_back(json::parse(line));
    }
    static void TearDownTestSuite() {
        // The streams and the library are static, so they still exist while the application is
        // destroyed.
        delete app_;
        app_ = nullptr;
    }

    // Events of one kind whose field `key` equals `value` (any, when key is empty).
    static std::vector<json> events(const std::string& kind, const std::string& key = "",
                                    const std::string& value = "") {
        std::vector<json> out;
        // The contains check must come first: reading a missing key of a const json object is
        // undefined. A field that is not a string simply never matches.
        for (const json& e : events_)
            if (e["ev"] == kind && (key.empty() || (e.contains(key) && e[key] == value))) out.push_back(e);
        return out;
    }
    // Time of the first switch to active; switches to inactive are passed over, and an object
    // never shown gives nullopt.
    static std::optional<double> shownAt(const std::string& path) {
        for (const json& e : events("active", "obj", path))
            if (e["value"] == true) return e["t"].get<double>();
        return std::nullopt;
    }

    static std::ostringstream trace_;
    static std::ostringstream log_;
    static engine::Application* app_;
    static std::vector<json> events_;
};

std::ostringstream RangeRun::trace_;
std::ostringstream RangeRun::log_;
engine::Application* RangeRun::app_ = nullptr;
std::vector<json> RangeRun::events_;

TEST_F(RangeRun, TheGunFiresAtTheDroneWithCasingsAndFlashes) {
    const auto shells = events("spawn", "template", "FlakShell");
    ASSERT_GE(shells.size(), 8u);
    EXPECT_EQ(events("spawn", "template", "FlakCasing").size(), shells.size());
    EXPECT_EQ(events("spawn", "template", "MuzzleFlash").size(), shells.size());
    // Each gap between neighbouring shells is checked, so eight shells give seven gaps; the 1e-4
    // allows for rounding in the times.
    for (std::size_t i = 1; i < shells.size(); ++i)
        EXPECT_GT(shells[i]["t"].get<double>() - shells[i - 1]["t"].get<double>(), 0.9 - 1e-4) << "the cool-down";
    EXPECT_FALSE(events("spawn", "template", "FlakBurst").empty()) << "shells burst where they strike";
    EXPECT_FALSE(events("destroy", "obj", "FlakCasing").empty()) << "casings are cleared off the sea";
}

TEST_F(RangeRun, BothRocketsHomeOnTheScudAndBurstOnIt) {
    const auto launched = events("spawn", "template", "RangeRocket");
    const auto bursts = events("spawn", "template", "RocketBlast");
    ASSERT_EQ(launched.size(), 2u);
    ASSERT_EQ(bursts.size(), 2u);
    for (const json& b : bursts) {
        // The Scud's volume spans z 55 to 65 at x = -60; the rockets could fly 120 units.
        EXPECT_NEAR(b["pos"][0].get<float>(), -60.0f, 2.0f) << b;
        // 54 to 58 takes in the volume's near face at 55 but not its far one at 65, so a rocket
        // bursting on the way out would fail.
        EXPECT_NEAR(b["pos"][2].get<float>(), 56.0f, 2.0f) << b;
    }
    EXPECT_EQ(events("destroy", "obj", "RangeRocket").size(), 2u);
    EXPECT_EQ(events("destroy", "obj", "Trail2").size(), 2u) << "trails fade out after the rockets";
}

TEST_F(RangeRun, TheBombLetsASoldierRunOutAndItsBlastGoesHalfASecondAfterItFiresOff) {
    const auto people = events("spawn", "template", "Passenger");
    ASSERT_EQ(people.size(), 1u);
    // The match is exact, with no tolerance; json compares whole numbers and floats by value.
    EXPECT_EQ(people[0]["pos"], json::array({-120, 0, 20}));
    const auto impact = events("sound", "clip", "BombBlast1");
    ASSERT_FALSE(impact.empty());
    EXPECT_LT(impact[0]["pos"][1].get<float>(), 1.0f) << "the nuke sounds on the ground";
    const std::optional<double> blast = shownAt("BombBlast");
    const auto gone = events("destroy", "obj", "BombBlast");
    ASSERT_TRUE(blast.has_value());
    ASSERT_EQ(gone.size(), 1u);
    // Both the showing and the removal land on frames, so the half second may be off by up to two
    // of them.
    EXPECT_NEAR(gone[0]["t"].get<double>() - *blast, 0.5, 2 * kFrame);
    // The crates in the yard were thrown off where they stood.
    const engine::GameObject* crate = app_->scene()->findByPath("Crates/Crate1");
    ASSERT_NE(crate, nullptr);
    // Read from the scene as the run left it, not from the trace, so this is where the crate ended
    // up.
    EXPECT_GT(glm::distance(crate->position(), engine::Vec3(-112.0f, 0.5f, 22.0f)), 1.0f);
}

TEST_F(RangeRun, DamageShowsInOrderThenTheCraftCrashesWithItsSoundFourSecondsLater) {
    const char* order[] = {"Dents", "Sparks", "SmokeLight", "SmokeHeavy", "Fire"};
    double last = 0.0;
    for (const char* effect : order) {
        const std::optional<double> at = shownAt(std::string("FlightPath/Heli/Damage/") + effect);
        ASSERT_TRUE(at.has_value()) << effect;
        // Equal times pass, since two effects may appear in the same frame.
        EXPECT_GE(*at, last) << effect;
        EXPECT_GE(*at, 8.0) << "nothing shows before the first cycle";
        last = *at;
    }
    const auto wreck = events("spawn", "template", "HeliWreck");
    ASSERT_EQ(wreck.size(), 1u);
    // The wreck's spawn is the moment the checks below are measured from.
    const double crash = wreck[0]["t"].get<double>();
    EXPECT_GE(crash, last);
    const auto fan = events("enabled", "comp", "Fanrotate");
    ASSERT_EQ(fan.size(), 1u);
    EXPECT_EQ(fan[0]["obj"], "FlightPath/Heli");
    // The times must be equal, so the camera switches in the very frame of the crash; a camera
    // never shown gives an empty optional, which equals no number and fails too.
    EXPECT_EQ(shownAt("Cameras/Watchtower"), crash);
    for (const char* hidden : {"FlightPath/Heli/Chase", "Bars", "Controls"}) {
        const auto off = events("active", "obj", hidden);
        ASSERT_EQ(off.size(), 1u) << hidden;
        EXPECT_EQ(off[0]["t"].get<double>(), crash) << hidden;
    }

    // Either clip will do, but only one crash sound may play in the whole run.
    std::vector<json> crashSounds;
    for (const json& e : events("sound"))
        if (e["clip"] == "HeliCrash1" || e["clip"] == "HeliCrash2") crashSounds.push_back(e);
    ASSERT_EQ(crashSounds.size(), 1u);
    EXPECT_NEAR(crashSounds[0]["t"].get<double>() - crash, 4.0, kFrame + 1e-4);
    EXPECT_LT(crashSounds[0]["pos"][1].get<float>(), 3.0f) << "by then the wreck lies on the ground";
    // The log covers all 36 seconds, so a message from any part of the run fails here.
    EXPECT_EQ(log_.str(), "");
}

TEST_F(RangeRun, BarWidthsAreStoredEveryCycleAndTheShadowGoesAtItsVolume) {
    engine::Prefs& prefs = app_->prefs();
    const HeathbarStatics& values = Heathbar::statics(*app_);
    EXPECT_EQ(values.curHealth, 0);
    EXPECT_EQ(values.curArmor, 0);
    EXPECT_FLOAT_EQ(prefs.getFloat(prefkeys::playerhealth), 0.0f);
    EXPECT_FLOAT_EQ(prefs.getFloat(prefkeys::playerarmor), 0.0f);
    // The stored width is the fuel's share of 120 scaled to 94: a curfuel of 60 would store 47.
    EXPECT_FLOAT_EQ(prefs.getFloat(prefkeys::playerfuel), float(values.curfuel) / 120.0f * 94.0f);
    // Fuel burns one unit a cycle, so every cycle stores a new fuel width.
    const auto fuel = events("pref", "key", prefkeys::playerfuel);
    // With the first store at 8 s and the run ending at 36 s, these all have to fit into 28
    // seconds.
    ASSERT_GE(fuel.size(), 20u);
    EXPECT_NEAR(fuel[0]["t"].get<double>(), 8.0, kFrame + 1e-4);
    // The pick-up west of the hover point raised health between two cycles.
    const auto health = events("pref", "key", prefkeys::playerhealth);
    // Finds the first neighbouring pair in which the later width is larger, such as 40 followed by
    // 55. Had health only fallen or stayed level, the search would reach the end and the check
    // would fail.
    EXPECT_TRUE(std::adjacent_find(health.begin(), health.end(), [](const json& a, const json& b) {
                    return b["value"].get<float>() > a["value"].get<float>();
                }) != health.end());
    const auto shadowGone = events("destroy", "obj", "HeliShadow");
    ASSERT_EQ(shadowGone.size(), 1u);
    // Accepts a removal from 22.9 s to 23.9 s into the run.
    EXPECT_NEAR(shadowGone[0]["t"].get<double>(), 23.4, 0.5);
}

}  // namespace
}  // namespace valdora
