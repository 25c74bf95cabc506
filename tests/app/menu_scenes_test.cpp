// The menu and the result screens as shipped in scenes/, loaded through the level library and
// played by the headless runner: what the player can reach from each and what each shows.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/app_output.h"
#include "support/game_registry.h"

#include "app/game_registry.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/component_registry.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "menus/AppSettings.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "rescue/Countdown.h"

namespace valdora {
namespace {

namespace keys = prefkeys;

// Plays the shipped menu and result screens without a window and checks what the player would find
// there. A test makes a Game, puts any stored values it needs into the preferences, loads a scene
// and plays some frames with a short input script. It then reads the outcome from the scene's
// objects, the preferences or the trace. Stored values go in before the scene loads, so the
// screen's scripts see them when they start. Each Game has its own application and trace, so cases
// do not affect one another.
const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";

// A fresh game on the shipped level data with a throwaway store.
class Game {
public:
    // The application is given the addresses of both streams and of the library, so those members
    // have to be built before it.
    Game() : library_(kScenes, registry()), app_(testing_support::writingTo(&trace_, &log_), registry(), &library_) {
        prepareGame(app_, "");
    }

    engine::Application& app() { return app_; }
    engine::Prefs& prefs() { return app_.prefs(); }

    // Switches at once and leaves no load line in the trace, which is why tests can count load
    // lines as requests made by the game itself.
    void load(const char* scene) { app_.loadSceneNow(scene); }

    // Plays `frames` frames with the actions of `script` (input-script text).
    void play(const std::string& script, int frames) {
        // A new runner is made for each call, while the application, its scene and its preferences
        // carry on. A test can therefore look at the state between two calls and go on playing.
        RunOptions options;
        options.input = engine::parseInputScript(script, "test input");
        HeadlessRunner runner(app_, std::move(options));
        for (int i = 0; i < frames; ++i) runner.playFrame();
    }

    engine::GameObject& object(const std::string& path) {
        engine::GameObject* o = app_.scene()->findByPath(path);
        // Throwing here makes a mistyped or removed path fail the test with the path and scene in
        // the message, where a null pointer would crash it. A scene must already be loaded.
        if (!o) throw std::runtime_error("no object " + path + " in " + app_.scene()->name());
        return *o;
    }
    std::string text(const std::string& path) {
        auto* t = object(path).getComponent<engine::Text>();
        // The marker makes an object without a Text component show up plainly in a failed
        // comparison.
        return t ? t->text() : "(no text)";
    }
    // A missing object throws, so a false result means that the object is there but not active.
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }

    // Searches all that was traced since this Game was made, not just the last play() call, so the
    // counts in the tests cover the whole session. The match is a plain substring in one line.
    std::vector<std::string> traceLines(const std::string& needle) const {
        std::vector<std::string> out;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos) out.push_back(line);
        return out;
    }

private:
    static engine::ComponentRegistry& registry() { return testing_support::gameRegistry(); }

    // Declared ahead of the application so that they outlive it: members are destroyed in reverse
    // order, and the application may still hold the stream pointers while it shuts down.
    std::ostringstream trace_;
    std::ostringstream log_;
    engine::LevelLibrary library_;
    engine::Application app_;
};

// The closing quote matters: without it a search for ScoreScreen would also match a load of
// ScoreScreen1.
std::string loadEvent(const std::string& scene) { return "\"ev\":\"load\",\"name\":\"" + scene + "\""; }

TEST(MenuScenesTest, EveryFileIsSoundLevelData) {
    // Builds a registry of its own, filled only by the game's registration, in place of the shared
    // test one.
    engine::ComponentRegistry registry;
    registerGameComponents(registry);
    engine::LevelLibrary library(kScenes, registry);
    for (const char* file : {"Menu.json", "ScoreScreen.json", "ScoreScreen1.json", "ScoreScreen2.json",
                             "RESCUEfail.json", "templates/ui.json"}) {
        SCOPED_TRACE(file);
        try {
            library.check(kScenes + "/" + file);
        } catch (const engine::LevelDataError& e) {
            // Reports the problem and goes on, so one run covers every file in the list.
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(MenuScenesTest, EveryScreenStartsWithATitleAndACamera) {
    const struct {
        const char* scene;
        const char* title;  // path of the title text
    } screens[] = {
        {scenes::Menu, "MenuFrame/Title"},          {scenes::ScoreScreen, "ScoreFrame/Title"},
        {scenes::ScoreScreen1, "ScoreFrame/Title"}, {scenes::ScoreScreen2, "ScoreFrame/Title"},
        {scenes::RescueFail, "ScoreFrame/Title"},
    };
    std::vector<std::string> titles;
    for (const auto& s : screens) {
        SCOPED_TRACE(s.scene);
        Game game;
        game.load(s.scene);
        game.play("", 2);
        EXPECT_NE(engine::Camera::main(*game.app().scene()), nullptr);
        const std::string title = game.text(s.title);
        EXPECT_FALSE(title.empty());
        titles.push_back(title);
    }
    // Each screen tells the player where they are.
    std::sort(titles.begin(), titles.end());
    // adjacent_find compares neighbours only, so the sort is what brings equal titles together.
    // Reaching the end means that no two screens share a title.
    EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end());
}

TEST(MenuScenesTest, LifeJacketIconOnlyForExactlyTen) {
    const struct {
        // Empty means that the key is never written, which is a separate case from a stored 0. The
        // 9 and 11 on either side of 10 show that the icon needs the exact value, not a minimum.
        std::optional<int> stored;
        bool shown;
    } cases[] = {{std::nullopt, false}, {9, false}, {10, true}, {11, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "missing");
        Game game;
        if (c.stored) game.prefs().setInt(keys::LifeJacket, *c.stored);
        game.load(scenes::Menu);
        game.play("", 2);
        EXPECT_EQ(game.shown("MenuFrame/lifeJacketicon"), c.shown);
        EXPECT_FALSE(game.shown("MenuFrame/Loadingnow"));
    }
}

TEST(MenuScenesTest, LevelButtonsShowLoadingAndRequestTheirLevel) {
    const struct {
        const char* button;
        const char* level;
    } cases[] = {
        {"ICE1Button", scenes::Iceberg},
        {"ICE2Button", scenes::Iceberg2},
        {"ChallengeButton", scenes::IceChallenge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Game game;
        game.load(scenes::Menu);
        // One frame is enough for the click at time 0 to be handled and the level to be asked for.
        game.play("0 click " + std::string(c.button) + "\n", 1);
        // The first count rules out a second request, and the next shows that the single one names
        // the right level.
        EXPECT_EQ(game.traceLines("\"ev\":\"load\"").size(), 1u);
        EXPECT_EQ(game.traceLines(loadEvent(c.level)).size(), 1u);
        // Read from the trace, not the scene, so the check does not depend on whether the menu is
        // still the current scene.
        EXPECT_EQ(game.traceLines("\"obj\":\"MenuFrame/Loadingnow\",\"value\":true").size(), 1u);
    }
}

TEST(MenuScenesTest, NameFieldStoresTheNameAndShowsItAsTheHint) {
    Game game;
    game.load(scenes::Menu);
    // Lets the menu start with no name stored, so the default hint is seen before the edit changes
    // it.
    game.play("", 2);
    EXPECT_EQ(game.text("MenuFrame/PlayerName/Placeholder"), "Enter Name");

    // The edit action takes the rest of the line as its text, so the space in the name is kept.
    game.play("0 edit PlayerName Ann Bo\n", 2);
    EXPECT_EQ(game.prefs().getString(keys::PlayerName), "Ann Bo");
    EXPECT_EQ(game.prefs().getString(keys::Winner), "Ann Bo");
    EXPECT_EQ(game.text("MenuFrame/PlayerName/Placeholder"), "Ann Bo");
}

TEST(MenuScenesTest, LinksOpenTheSettingsAddresses) {
    Game game;
    game.load(scenes::Menu);
    // After the first frame: the addresses are set when the menu starts.
    game.play("0.1 click StorePageButton\n0.2 click PrivacyPolicyButton\n", 20);
    const AppSettings& settings = game.app().state<AppSettings>();
    const auto urls = game.traceLines("\"ev\":\"url\"");
    // Stops here unless both links were opened, since the next lines index the list. The order is
    // that of the clicks: store page first, then privacy policy.
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find(settings.storePageUrl), std::string::npos) << urls[0];
    EXPECT_NE(urls[1].find(settings.privacyPolicyUrl), std::string::npos) << urls[1];
}

TEST(MenuScenesTest, MenuFrameKeepsTheScreenOnAndEscapeQuits) {
    Game game;
    game.load(scenes::Menu);
    game.play("", 1);
    EXPECT_TRUE(game.app().screenKeptOn());
    EXPECT_FALSE(game.app().quitRequested());
    // The first call has already shown that the menu does not quit by itself, so the request seen
    // after this one comes from the key. On the menu Escape quits without loading a scene, while
    // on the result screens it leads back here.
    game.play("0 key escape\n", 1);
    EXPECT_TRUE(game.app().quitRequested());
    EXPECT_TRUE(game.traceLines("\"ev\":\"load\"").empty());
}

TEST(MenuScenesTest, ChallengeRecordAndRescueAwardReflectTheStore) {
    {
        Game game;
        game.prefs().setString(keys::Winner, "Ann");
        game.prefs().setFloat(keys::ICE, 5.0f);
        game.load(scenes::Menu);
        game.play("", 1);
        // Compared whole, with the double spaces and the final line break. The stored 5.0 is shown
        // as 5.
        EXPECT_EQ(game.text("MenuFrame/ChallengeRecord"), "MOST  ICE  FIELDS  PASSED  Ann  :5\n");
        // No rescue won yet.
        EXPECT_FALSE(game.shown("MenuFrame/RescueAward"));
        EXPECT_FALSE(game.shown("MenuFrame/RescueAwardDONE"));
    }
    {
        Game game;
        game.prefs().setFloat(keys::LifeRescued, 7.0f);
        game.load(scenes::Menu);
        game.play("", 1);
        EXPECT_TRUE(game.shown("MenuFrame/RescueAward"));
        EXPECT_TRUE(game.shown("MenuFrame/RescueAwardDONE"));
    }
}

TEST(MenuScenesTest, HornButtonSoundsOneOfTheHorns) {
    Game game;
    game.load(scenes::Menu);
    game.play("0.1 click HornButton\n", 10);
    const auto sounds = game.traceLines("\"ev\":\"sound\"");
    ASSERT_EQ(sounds.size(), 1u);
    // The clip name is left open at the end, so any clip whose name begins with ShipHorn will do,
    // whichever one the button picks.
    EXPECT_NE(sounds[0].find("\"clip\":\"ShipHorn"), std::string::npos) << sounds[0];
}

// Erase Records asks first: No (or no answer) keeps every record, only Yes erases them, and
// either answer closes the question.
TEST(MenuScenesTest, EraseRecordsAsksBeforeItClearsTheStore) {
    const struct {
        // The times leave a gap between actions, so the question is already open when the answer
        // is clicked or the next key arrives.
        const char* script;
        bool erased;
        bool stillAsking;
    } cases[] = {
        {"0 click EraseRecordsButton\n", false, true},
        {"0 click EraseRecordsButton\n0.2 click EraseNoButton\n", false, false},
        {"0 click EraseRecordsButton\n0.2 click EraseYesButton\n", true, false},
        // By keys alone: Shift+Tab from nothing focuses the last button, Erase Records; Tab
        // walks on to Yes, then No.
        {"0 keyhold left_shift 0.05\n0 key tab\n0.1 key return\n0.2 key tab\n0.3 key tab\n0.4 key return\n", false,
         false},
        {"0 keyhold left_shift 0.05\n0 key tab\n0.1 key return\n0.2 key tab\n0.4 key return\n", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Game game;
        // One stored record stands for the whole store: whether its key is still there afterwards
        // tells if the erase took place.
        game.prefs().setFloat(keys::HighScore1, 61.2f);
        game.load(scenes::Menu);
        game.play(c.script, 30);
        EXPECT_EQ(!game.prefs().hasKey(keys::HighScore1), c.erased);
        // Looked up directly and not through shown(), which would throw: a panel that is absent
        // counts as closed, just like an inactive one.
        const engine::GameObject* panel = game.app().scene()->findByPath("MenuFrame/EraseConfirm");
        EXPECT_EQ(panel && panel->activeInHierarchy(), c.stillAsking);
    }
}

// Each result screen judges its own record and counts up its own result.
TEST(MenuScenesTest, ScoreScreensJudgeTheirRecordAndCountUpTheirResult) {
    const struct {
        const char* scene;
        const char* resultKey;
        const char* recordKey;
        // A pointer to a member, so each row can name the Countdown field that its screen counts
        // up to.
        float CountdownStatics::*tallied;
        float recorded;  // what the record key holds after a first visit with a result of 12
    } cases[] = {
        {scenes::ScoreScreen, keys::FastesttimeV2, keys::HighScore1, &CountdownStatics::fastesttime, 12.0f},
        {scenes::ScoreScreen1, keys::FastesttimeV22, keys::HighScore11, &CountdownStatics::fastesttime2, 12.0f},
        // The rescue screen credits one more than the clock showed.
        {scenes::ScoreScreen2, keys::MostLivesSaved, keys::HighScore1passenger, &CountdownStatics::MostLivesSaved,
         13.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Game game;
        // The result of 12 and the tally of 3 differ on purpose in this setup: a screen that mixed
        // up the two sources would show the wrong number.
        game.prefs().setFloat(c.resultKey, 12.0f);
        game.prefs().setString(keys::Winner, "Bo");
        // Set before the scene loads. This value lives in the application's state, not in the
        // preferences, and is the one the Tally text must reach.
        Countdown::statics(game.app()).*c.tallied = 3.0f;
        game.load(c.scene);
        // Much longer than in the other tests, because the tally climbs to its value over several
        // frames.
        game.play("", 60);
        EXPECT_EQ(game.prefs().getFloat(c.recordKey), c.recorded);
        // The cast drops the decimals that to_string would print for a float: the rescue screen's
        // 13.0 is looked for as "Bo  :13".
        EXPECT_NE(game.text("Record").find("Bo  :" + std::to_string(static_cast<int>(c.recorded))), std::string::npos)
            << game.text("Record");
        EXPECT_EQ(game.text("Tally"), "3");
        // Only this screen's record was judged.
        for (const char* other : {keys::HighScore1, keys::HighScore11, keys::HighScore1passenger})
            if (std::string(other) != c.recordKey) {
                // No record was stored beforehand, so a key that exists now would have been
                // written by the wrong screen.
                EXPECT_FALSE(game.prefs().hasKey(other)) << other;
            }
    }
}

TEST(MenuScenesTest, WonRescueGrantsTheLifeJacket) {
    Game game;
    game.load(scenes::ScoreScreen2);
    game.play("", 1);
    // Ten is the exact value at which the menu shows its life jacket icon, so this grant and that
    // check have to stay in step.
    EXPECT_EQ(game.prefs().getInt(keys::LifeJacket), 10);
    for (const char* scene : {scenes::ScoreScreen, scenes::ScoreScreen1, scenes::RescueFail}) {
        SCOPED_TRACE(scene);
        Game other;
        other.load(scene);
        other.play("", 1);
        // Checks for the key and not for its value, so even storing a 0 from another screen would
        // fail.
        EXPECT_FALSE(other.prefs().hasKey(keys::LifeJacket));
    }
}

TEST(MenuScenesTest, EveryResultScreenLeadsBackToTheMenu) {
    for (const char* scene : {scenes::ScoreScreen, scenes::ScoreScreen1, scenes::ScoreScreen2, scenes::RescueFail}) {
        for (const char* action : {"click MenuButton", "key escape"}) {
            SCOPED_TRACE(std::string(scene) + ": " + action);
            Game game;
            game.load(scene);
            // The action comes at time 0, and the frames after it give the requested menu time to
            // become the current scene.
            game.play("0 " + std::string(action) + "\n", 3);
            EXPECT_FALSE(game.traceLines(loadEvent(scenes::Menu)).empty());
            ASSERT_NE(game.app().scene(), nullptr);
            // The trace only shows that the menu was asked for; this shows that it really took
            // over from the result screen.
            EXPECT_EQ(game.app().scene()->name(), scenes::Menu);
            EXPECT_FALSE(game.app().quitRequested());
        }
    }
}

}  // namespace
}  // namespace valdora
