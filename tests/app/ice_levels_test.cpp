// The second ice level and the ice challenge as shipped, played end to end through the game
// itself: one Application goes from the menu into a level, through the shipped input
// scripts, onto the result screen and back, so the records one run leaves are what the next
// is judged against. Read back from the trace, the scene and the preference store.
#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include "support/app_output.h"
#include "support/game_registry.h"

#include "app/game_registry.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/component_registry.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "rescue/Countdown.h"

namespace valdora {
namespace {

using nlohmann::json;
namespace keys = prefkeys;

const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";
const std::string kDemos = VALDORA_SOURCE_DIR "/demos/";
// Frames played on a screen once it is up: its start-up judging and a little of its tally.
constexpr int kSettle = 30;

engine::ComponentRegistry& registry() { return testing_support::gameRegistry(); }

std::vector<engine::InputAction> demo(const std::string& file) { return engine::loadInputScript(kDemos + file); }
std::vector<engine::InputAction> typed(const std::string& script) {
    return engine::parseInputScript(script, "test input");
}

// One player's session on the shipped level data, with a throwaway store, from the menu on.
class Session {
public:
    Session() : library_(kScenes, registry()), app_(testing_support::writingTo(&trace_, &log_), registry(), &library_) {
        declareLevelRules(library_);
        prepareGame(app_, "");
        app_.loadSceneNow(scenes::Menu);
    }

    engine::Application& app() { return app_; }
    engine::Prefs& prefs() { return app_.prefs(); }
    std::string sceneName() const { return app_.scene() ? app_.scene()->name() : ""; }

    // Plays `input` from the current scene until the first frame played in `until` and
    // kSettle frames more, or for at most `seconds` of the runner's clock. Each call is a
    // phase of its own: events() then reads only what it traced.
    bool play(std::vector<engine::InputAction> input, const char* until, double seconds) {
        const RunSummary s = start(std::move(input), until, seconds).run();
        if (!s.reachedUntilScene) return false;
        for (int i = 0; i < kSettle; ++i) runner_->playFrame();
        return sceneName() == until;
    }
    // Plays `input` for `seconds` of the runner's clock, whatever happens.
    void playFor(std::vector<engine::InputAction> input, double seconds) {
        start(std::move(input), nullptr, seconds).run();
    }
    // From the menu into a level through its button, entering the player's name first.
    bool enterLevel(const std::string& player, const char* button, const char* level) {
        return play(typed("0.3 edit PlayerName " + player + "\n0.6 click " + button), level, 5.0);
    }

    // This phase's trace events of one kind, in order.
    std::vector<json> events(std::string_view kind) const {
        std::vector<json> out;
        std::istringstream in(trace_.str().substr(phaseStart_));
        for (std::string line; std::getline(in, line);) {
            json e = json::parse(line);
            if (e["ev"] == kind) out.push_back(std::move(e));
        }
        return out;
    }
    std::vector<json> prefEvents(std::string_view key) const {
        std::vector<json> out;
        for (json& e : events("pref"))
            if (e["key"] == key) out.push_back(std::move(e));
        return out;
    }
    // Game time at which the scene last started, from the whole trace.
    double startOf(std::string_view scene) const {
        double at = -1.0;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) {
            const json e = json::parse(line);
            if (e["ev"] == "scene" && e["name"] == scene) at = e["t"].get<double>();
        }
        return at;
    }
    bool loadRequested(std::string_view scene) const {
        const auto loads = events("load");
        return std::any_of(loads.begin(), loads.end(), [&](const json& e) { return e["name"] == scene; });
    }
    bool heard(std::string_view clip) const {
        const auto sounds = events("sound");
        return std::any_of(sounds.begin(), sounds.end(), [&](const json& e) { return e["clip"] == clip; });
    }
    // Engine and script warnings: shipped level data played as shipped should raise none.
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        std::istringstream in(log_.str());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("valdora: ", 0) == 0) out.push_back(line);
        return out;
    }

    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = app_.scene()->findByPath(path);
        if (!o) throw std::runtime_error("no object " + path + " in " + sceneName());
        return *o;
    }
    std::string text(const std::string& path) {
        auto* t = object(path).getComponent<engine::Text>();
        return t ? t->text() : "(no text)";
    }

private:
    HeadlessRunner& start(std::vector<engine::InputAction> input, const char* until, double seconds) {
        phaseStart_ = trace_.str().size();
        RunOptions options;
        options.input = std::move(input);
        options.seconds = seconds;
        if (until) options.untilScene = until;
        runner_ = std::make_unique<HeadlessRunner>(app_, std::move(options));
        return *runner_;
    }

    std::ostringstream trace_;
    std::ostringstream log_;
    std::size_t phaseStart_ = 0;
    engine::LevelLibrary library_;
    engine::Application app_;
    std::unique_ptr<HeadlessRunner> runner_;
};

TEST(IceLevels, LevelFilesAreSound) {
    engine::LevelLibrary library(kScenes, registry());
    declareLevelRules(library);
    for (const char* file : {"ICEBERG2.json", "ICEBERG3CHAL.json"}) {
        SCOPED_TRACE(file);
        try {
            library.check(kScenes + "/" + file);
        } catch (const engine::LevelDataError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// ---------------------------------------------------------------------------------------
// Finishing an ice level twice: the latest time is stored every time, the record only when
// it is beaten, and the record holder is whoever set it.

struct IceLevel {
    const char* scene;
    const char* button;  // on the menu
    const char* fast;    // shipped inputs
    const char* slow;
    const char* scoreScreen;
    const char* lastKey;
    const char* recordKey;
    float CountdownStatics::*latest;  // the clock's class-wide copy of the last finish
};

const IceLevel kLevels[] = {
    {scenes::Iceberg, "ICE1Button", "finish.input", "finish_slow.input", scenes::ScoreScreen, keys::FastesttimeV2,
     keys::HighScore1, &CountdownStatics::fastesttime},
    {scenes::Iceberg2, "ICE2Button", "finish2.input", "finish2_slow.input", scenes::ScoreScreen1, keys::FastesttimeV22,
     keys::HighScore11, &CountdownStatics::fastesttime2},
};

// Plays one finish of `level` by `player` from the menu to its score screen and returns
// the time stored.
float finish(Session& s, const IceLevel& level, const std::string& player, const char* input) {
    SCOPED_TRACE(std::string(input) + " by " + player);
    EXPECT_TRUE(s.enterLevel(player, level.button, level.scene)) << "still in " << s.sceneName();
    EXPECT_TRUE(s.play(demo(input), level.scoreScreen, 200.0)) << "ended in " << s.sceneName();
    EXPECT_TRUE(s.loadRequested(level.scoreScreen));
    EXPECT_FALSE(s.heard("IceImpact")) << "the way to the finish meets no ice";

    const auto last = s.prefEvents(level.lastKey);
    EXPECT_EQ(last.size(), 1u);
    const float stored = s.prefs().getFloat(level.lastKey);
    if (!last.empty()) {
        EXPECT_EQ(last.front()["value"].get<float>(), stored);
    }
    EXPECT_EQ(Countdown::statics(s.app()).*level.latest, stored);
    // The level clock counts game seconds from the level's start to the finish.
    const auto loads = s.events("load");
    if (!loads.empty()) {
        EXPECT_NEAR(stored, loads.front()["t"].get<double>() - s.startOf(level.scene), 0.1);
    }
    return stored;
}

void backToMenu(Session& s) { EXPECT_TRUE(s.play(typed("0.5 click MenuButton"), scenes::Menu, 5.0)) << s.sceneName(); }

TEST(IceLevels, TheBestFinishStaysTheRecordWhicheverComesFirst) {
    for (const IceLevel& level : kLevels) {
        for (const bool fastFirst : {true, false}) {
            SCOPED_TRACE(std::string(level.scene) + (fastFirst ? ": fast, then slow" : ": slow, then fast"));
            Session s;
            const float first = finish(s, level, "Ann", fastFirst ? level.fast : level.slow);
            // The first result ever is the record, whatever it is.
            EXPECT_EQ(s.prefs().getFloat(level.recordKey), first);
            EXPECT_EQ(s.prefs().getString(keys::Winner1), "Ann");
            EXPECT_EQ(s.text("Record"), "Fastest Time: Ann  :" + std::to_string(static_cast<int>(first + 0.5f)) + "\n");

            backToMenu(s);
            const float second = finish(s, level, "Bo", fastFirst ? level.slow : level.fast);
            const float fast = fastFirst ? first : second;
            const float slow = fastFirst ? second : first;
            EXPECT_LT(fast + 5.0f, slow) << "the slower input should lose clearly";

            EXPECT_EQ(s.prefs().getFloat(level.lastKey), second);
            EXPECT_EQ(s.prefs().getFloat(level.recordKey), fast);
            const std::string holder = fastFirst ? "Ann" : "Bo";
            EXPECT_EQ(s.prefs().getString(keys::Winner1), holder);
            // Only a beaten record is written again.
            EXPECT_EQ(s.prefEvents(level.recordKey).size(), fastFirst ? 0u : 1u);
            EXPECT_EQ(s.prefEvents(keys::Winner1).size(), fastFirst ? 0u : 1u);
            EXPECT_EQ(s.text("Record"), "Fastest Time: " + holder + "  :" +
                                            std::to_string(static_cast<int>(fast + 0.5f)) +
                                            "\nYour Time: Bo  :" + std::to_string(static_cast<int>(second + 0.5f)));
            EXPECT_EQ(s.warnings(), std::vector<std::string>{});
        }
    }
}

TEST(IceLevels, TheTwoLevelsKeepRecordsOfTheirOwn) {
    Session s;
    const float one = finish(s, kLevels[0], "Ann", kLevels[0].fast);
    backToMenu(s);
    const float two = finish(s, kLevels[1], "Bo", kLevels[1].slow);
    EXPECT_EQ(s.prefs().getFloat(keys::HighScore1), one);
    EXPECT_EQ(s.prefs().getFloat(keys::HighScore11), two);
    EXPECT_EQ(s.prefs().getFloat(keys::FastesttimeV2), one);
    EXPECT_EQ(Countdown::statics(s.app()).fastesttime, one) << "the first level's last finish outlives the second";
    EXPECT_EQ(s.prefs().getString(keys::Winner1), "Bo") << "one holder name for every record";
}

// ---------------------------------------------------------------------------------------
// The second level's ship features, its awards, and its sinking.

// Where a firework burst in a scene's trace, and whether each of the views sees it.
void expectOneBurstInSight(Session& s, const std::vector<const char*>& views) {
    std::vector<json> bursts;
    for (const auto& e : s.events("spawn"))
        if (e["template"] == "FireworkBurstRed" || e["template"] == "FireworkBurstGold") bursts.push_back(e);
    ASSERT_EQ(bursts.size(), 1u);
    const auto& at = bursts.front()["pos"];
    const engine::Vec3 burstAt{at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
    for (const char* view : views) {
        const auto* camera = s.object(view).getComponent<engine::Camera>();
        ASSERT_NE(camera, nullptr) << view;
        EXPECT_TRUE(camera->worldToScreen(burstAt, s.app().config().screenSize))
            << "the burst at " << at << " is out of sight in " << view;
    }
}

TEST(IceLevels, SecondLevelShipFeatures) {
    Session s;
    ASSERT_TRUE(s.enterLevel("Ann", "ICE2Button", scenes::Iceberg2));
    EXPECT_FALSE(s.prefs().hasKey(keys::LifeJacket)) << "sailing here earns no life jacket";
    const engine::Vec3 spot = s.object("Valdora/MoveAll/hull/Spot").position();
    const engine::Vec3 launch = s.object("Valdora/FireWorkPoint1").position();

    // Horn, two rockets inside the cool-down (one flies), the spotlight, and back.
    s.playFor(typed("0.5 click HornBut\n1.0 click RocketButton1\n1.5 click RocketButton2\n2.0 click SpotBut"), 2.5);
    const auto horn = s.events("sound");
    ASSERT_FALSE(horn.empty());
    EXPECT_TRUE(horn.front()["clip"] == "ShipHorn1" || horn.front()["clip"] == "ShipHorn2") << horn.front();
    EXPECT_NEAR(horn.front()["pos"][1].get<float>(), spot.y, 1e-3);

    std::vector<json> rockets, bursts;
    for (const auto& e : s.events("spawn")) (e["template"] == "FireworkRocket" ? rockets : bursts).push_back(e);
    ASSERT_EQ(rockets.size(), 1u) << "the second press comes inside the cool-down";
    EXPECT_NEAR(rockets.front()["pos"][1].get<float>(), launch.y, 1e-3);
    // It homes on the target high over the ship and bursts short of it, its trails left
    // behind, where the views that look up at the ship can see the burst.
    const engine::Vec3 target = s.object("Valdora/FireWorktarget").position();
    ASSERT_EQ(bursts.size(), 1u);
    const std::string burst = bursts.front()["template"];
    EXPECT_TRUE(burst == "FireworkBurstRed" || burst == "FireworkBurstGold") << burst;
    const auto& at = bursts.front()["pos"];
    const engine::Vec3 burstAt{at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
    EXPECT_GT(burstAt.y, launch.y + 20.0f) << "well clear of the funnels";
    EXPECT_LT(burstAt.y, target.y);
    EXPECT_GT(glm::distance(burstAt, target), 2.0f) << "bursts before reaching the target and turning about on it";
    EXPECT_NEAR(burstAt.x, target.x, 1.0f);
    expectOneBurstInSight(s, {"Valdora/Views/Cam1", "Valdora/Views/Cam2", "Valdora/Views/Cam3/Eye"});
    EXPECT_EQ(s.app().scene()->findByName("FireworkRocket"), nullptr) << "gone 0.1 s after its burst";
    EXPECT_NE(s.app().scene()->findByName("Trail2"), nullptr) << "the smoke trail still fades";
    EXPECT_TRUE(s.object("Valdora/MoveAll/hull/Spot").activeSelf());

    ASSERT_TRUE(s.play(typed("0.5 click MenuBut"), scenes::Menu, 3.0));
    EXPECT_FALSE(s.object("MenuFrame/lifeJacketicon").activeSelf());
    EXPECT_EQ(s.warnings(), std::vector<std::string>{});
}

TEST(IceLevels, TheRescueShipFiresItsOwnRocketsInSight) {
    Session s;
    ASSERT_TRUE(s.enterLevel("Ann", "ICE1Button", scenes::Iceberg));
    s.playFor(typed("0.5 hold tag:FORWARD 54\n55 click SKIP\n58 click RocketBut"), 60.0);
    std::vector<json> rockets;
    for (const auto& e : s.events("spawn"))
        if (e["template"] == "FireworkRocket") rockets.push_back(e);
    ASSERT_EQ(rockets.size(), 1u);
    const engine::Vec3 launch = s.object("RescueShip/FireWorkPoint1").position();
    EXPECT_NEAR(rockets.front()["pos"][1].get<float>(), launch.y, 1e-3) << "from the rescue ship, not the sunken liner";
    expectOneBurstInSight(s, {"RescueShip/Views/Cam1", "RescueShip/Views/Cam2", "RescueShip/Views/Cam3/Eye"});
}

TEST(IceLevels, SecondLevelRescueAwardFollowsTheLastRescue) {
    const struct {
        std::optional<float> rescued;
        bool shown;
    } cases[] = {{std::nullopt, false}, {6.0f, false}, {7.0f, true}, {8.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rescued ? std::to_string(*c.rescued) : "no rescue yet");
        Session s;
        if (c.rescued) s.prefs().setFloat(keys::LifeRescued, *c.rescued);
        ASSERT_TRUE(s.enterLevel("Ann", "ICE2Button", scenes::Iceberg2));
        EXPECT_EQ(s.object("Awards/RescueAward").activeSelf(), c.shown);
        EXPECT_EQ(s.object("Awards/RescueAwardDONE").activeSelf(), c.shown);
    }
}

TEST(IceLevels, SecondLevelSinksAndItsRescueCanBeWon) {
    Session s;
    ASSERT_TRUE(s.enterLevel("Ann", "ICE2Button", scenes::Iceberg2));
    // Straight ahead into the first bank, skip the sinking, seven lifeboats.
    ASSERT_TRUE(s.play(demo("skip.input"), scenes::ScoreScreen2, 70.0)) << "ended in " << s.sceneName();
    EXPECT_TRUE(s.heard("IceImpact"));
    const auto shown = s.events("active");
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const json& e) {
        return e["obj"] == "Valdora/Hud/SKIP" && e["value"] == true;
    })) << "the sinking timeline puts up the skip button";
    EXPECT_FALSE(s.loadRequested(scenes::ScoreScreen1));
    EXPECT_EQ(s.prefs().getFloat(keys::LifeRescued), 7.0f);
    // The won rescue earns the life jacket, and the menu shows it.
    EXPECT_EQ(s.prefs().getInt(keys::LifeJacket), 10);
    ASSERT_TRUE(s.play(typed("0.5 click MenuButton"), scenes::Menu, 3.0));
    EXPECT_TRUE(s.object("MenuFrame/lifeJacketicon").activeSelf());
    EXPECT_EQ(s.warnings(), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------------------
// The ice challenge: runs counted on the course, judged on the menu.

std::vector<float> counts(const Session& s) {
    std::vector<float> out;
    for (const json& e : s.prefEvents(keys::ICE)) out.push_back(e["value"].get<float>());
    return out;
}

TEST(IceChallengeLevel, RunsAreCountedAndTheMenuKeepsTheMost) {
    Session s;
    ASSERT_TRUE(s.enterLevel("Ann", "ChallengeButton", scenes::IceChallenge));
    // The menu's first start ever judged a count of nothing.
    EXPECT_TRUE(s.prefs().hasKey(keys::HighScore111));
    EXPECT_EQ(s.prefs().getFloat(keys::HighScore111), 0.0f);
    EXPECT_EQ(s.text("IceCounter/IceCount"), "0");
    ASSERT_TRUE(s.play(demo("challenge_crash.input"), scenes::Menu, 100.0)) << "ended in " << s.sceneName();
    EXPECT_TRUE(s.heard("IceImpact")) << "this run ends on the ice";
    EXPECT_EQ(counts(s), (std::vector<float>{1, 2, 3}));
    const auto passed = s.events("destroy");
    for (const char* field : {"IceField1/Passage", "IceField2/Passage", "IceField3/Passage"})
        EXPECT_EQ(std::count_if(passed.begin(), passed.end(), [&](const json& e) { return e["obj"] == field; }), 1)
            << field;
    EXPECT_EQ(s.prefs().getFloat(keys::ICE), 3.0f);
    EXPECT_EQ(s.prefs().getFloat(keys::HighScore111), 3.0f);
    EXPECT_EQ(s.text("MenuFrame/ChallengeRecord"),
              "MOST  ICE  FIELDS  PASSED  Ann  :3\nICE  FIELDS  YOU  PASSED  Ann  :3");

    ASSERT_TRUE(s.enterLevel("Bo", "ChallengeButton", scenes::IceChallenge));
    EXPECT_EQ(s.prefs().getFloat(keys::ICE), 0.0f) << "a new run starts from nothing";
    ASSERT_TRUE(s.play(demo("challenge.input"), scenes::Menu, 130.0)) << "ended in " << s.sceneName();
    EXPECT_FALSE(s.heard("IceImpact")) << "this run ends at the exit line";
    EXPECT_EQ(counts(s), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(s.prefs().getFloat(keys::HighScore111), 6.0f);
    EXPECT_EQ(s.prefs().getString(keys::Winner1), "Bo");
    EXPECT_EQ(s.text("MenuFrame/ChallengeRecord"),
              "MOST  ICE  FIELDS  PASSED  Bo  :6\nICE  FIELDS  YOU  PASSED  Bo  :6");

    // A lesser run leaves the record where it is.
    ASSERT_TRUE(s.enterLevel("Cy", "ChallengeButton", scenes::IceChallenge));
    ASSERT_TRUE(s.play(demo("challenge_crash.input"), scenes::Menu, 100.0)) << "ended in " << s.sceneName();
    EXPECT_EQ(s.prefs().getFloat(keys::HighScore111), 6.0f);
    EXPECT_TRUE(s.prefEvents(keys::HighScore111).empty());
    EXPECT_EQ(s.text("MenuFrame/ChallengeRecord"),
              "MOST  ICE  FIELDS  PASSED  Bo  :6\nICE  FIELDS  YOU  PASSED  Cy  :3");
    EXPECT_EQ(s.warnings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace valdora
