/*
 * Checks the menu scripts by what they leave behind: active flags, stored preferences, the screen
 * setting and the trace of loads and opened addresses. Each test builds its own world, so nothing
 * stored by one reaches the next. Values that a script reads on start are put in place before its
 * object is woken and the first frame runs; later changes then show whether the script reads them
 * again. The trace grows over a whole test, so its newest entry is the last one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/world/prefs.h"
#include "menus/AppSettings.h"
#include "menus/Appdontsleep.h"
#include "menus/DeleteAllPrefs.h"
#include "menus/ExitGame.h"
#include "menus/MainMenu.h"
#include "menus/menus_scripts.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;
namespace keys = prefkeys;

// A menu object with its icon and loading sign as children, wired up before it is woken. The
// pointers refer to objects of the given world and are valid only as long as that world keeps
// them.
struct Menu {
    explicit Menu(TestWorld& w) {
        engine::GameObject& root = w.object("Menu");
        icon = &w.object("LifeJacket", &root);
        loading = &w.object("Loading", &root);
        menu = &root.addComponent<MainMenu>();
        menu->lifeJacketicon = icon;
        menu->Loadingnow = loading;
        // A leftover from the level data, which start replaces with the address from AppSettings.
        menu->url = "https://left.example/by-level-data";
        w.wake(root);
    }
    engine::GameObject* icon;
    engine::GameObject* loading;
    MainMenu* menu;
};

TEST(MainMenuTest, LifeJacketIconShowsOnlyForExactlyTen) {
    struct Case {
        bool stored;
        int value;
        bool shown;
    };
    // 9 and 11 enclose the one value that shows the icon, and -10 rules out a comparison by size
    // alone. A missing value behaves like a stored 0.
    const Case cases[] = {{false, 0, false}, {true, 0, false},  {true, 9, false},
                          {true, 10, true},  {true, 11, false}, {true, -10, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(c.value) : "missing");
        TestWorld w({}, registerMenusScripts);
        if (c.stored) w.app().prefs().setInt(keys::LifeJacket, c.value);
        Menu m(w);
        w.frames(1);
        EXPECT_EQ(m.icon->activeSelf(), c.shown);
        EXPECT_FALSE(m.loading->activeSelf());

        // Read on start only: an award earned meanwhile waits for the next visit.
        w.app().prefs().setInt(keys::LifeJacket, c.shown ? 0 : 10);
        // The stored value now calls for the opposite state, so a script that read it again would
        // flip the icon in these frames.
        w.frames(2);
        EXPECT_EQ(m.icon->activeSelf(), c.shown);
    }
}

TEST(MainMenuTest, LinksOpenTheConfiguredAddressesAndLevelButtonsShowLoading) {
    TestWorld w({}, registerMenusScripts);
    // Set before the menu is woken, because its start copies both addresses into url and url2.
    w.app().state<AppSettings>() = {"https://valdora.example/games", "https://valdora.example/privacy"};
    Menu m(w);
    w.frames(1);
    EXPECT_EQ(m.menu->url, "https://valdora.example/games");
    EXPECT_EQ(m.menu->url2, "https://valdora.example/privacy");

    m.menu->OpenULR();
    m.menu->OpenPrivcyPolicy();
    const auto urls = w.traceLines("\"ev\":\"url\"");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_NE(urls[0].find("\"address\":\"https://valdora.example/games\""), std::string::npos) << urls[0];
    EXPECT_NE(urls[1].find("\"address\":\"https://valdora.example/privacy\""), std::string::npos) << urls[1];

    struct Level {
        void (MainMenu::*button)();
        const char* scene;
    };
    const Level levels[] = {{&MainMenu::ICE1, scenes::Iceberg},
                            {&MainMenu::ICE2, scenes::Iceberg2},
                            {&MainMenu::ICECHA2, scenes::IceChallenge}};
    for (const Level& l : levels) {
        SCOPED_TRACE(l.scene);
        // Hidden again before each press, or the sign left on by the previous button would satisfy
        // the check.
        m.loading->setActive(false);
        (m.menu->*l.button)();
        EXPECT_TRUE(m.loading->activeSelf());
        const auto loads = w.traceLines("\"ev\":\"load\"");
        ASSERT_FALSE(loads.empty());
        // Earlier presses are still in the trace, so the last entry is the one to look at. The
        // closing quote in the pattern keeps a scene name from matching a longer one that begins
        // with it.
        EXPECT_NE(loads.back().find(std::string("\"name\":\"") + l.scene + "\""), std::string::npos) << loads.back();
    }
}

TEST(FrameScriptsTest, ExitGameSeesEscapeOnlyInFramesWithAPhysicsStep) {
    TestWorld w({}, registerMenusScripts);
    w.app().emptyScene(scenes::Menu);  // the menu itself restarts on Escape too
    engine::GameObject& o = w.object("Exit");
    o.addComponent<ExitGame>();
    w.wake(o);
    auto loads = [&] { return w.traceLines("\"ev\":\"load\"").size(); };

    w.app().input().pressEscape();
    w.app().frame(0.01);  // half a step: no physics step runs
    EXPECT_EQ(loads(), 0u);
    w.app().frame(0.01);  // a step runs, but Escape was last frame's
    EXPECT_EQ(loads(), 0u);
    // Press and physics step now fall into the same frame: 0.02 seconds is one whole step, so the
    // script sees the key.
    w.app().input().pressEscape();
    w.app().frame(0.02);
    ASSERT_EQ(loads(), 1u);
    EXPECT_NE(w.traceLines("\"ev\":\"load\"")[0].find("\"name\":\"Menu\""), std::string::npos);
}

TEST(FrameScriptsTest, DeleteAllPrefsErasesEveryFrameWhileActive) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    // One value of each stored type, so that the wipe is checked for strings, floats and integers.
    prefs.setString(keys::PlayerName, "Ann");
    prefs.setFloat(keys::HighScore1, 61.0f);
    prefs.setInt(keys::LifeJacket, 10);
    engine::GameObject& o = w.object("Wipe");
    o.addComponent<DeleteAllPrefs>();
    w.wake(o);

    w.frames(1);
    for (const char* k : {keys::PlayerName, keys::HighScore1, keys::LifeJacket}) EXPECT_FALSE(prefs.hasKey(k)) << k;
    // Written after the first wipe; that it is gone one frame later shows the erasing repeats and
    // is not a single act on start.
    prefs.setString(keys::NameStay, "Ann");
    w.frames(1);
    EXPECT_FALSE(prefs.hasKey(keys::NameStay));

    // An inactive object's script no longer runs, so the same key now survives two frames.
    o.setActive(false);
    prefs.setString(keys::NameStay, "Ann");
    w.frames(2);
    EXPECT_TRUE(prefs.hasKey(keys::NameStay));
}

TEST(FrameScriptsTest, AppdontsleepKeepsTheScreenOnBeyondItsScene) {
    TestWorld w({}, registerMenusScripts);
    engine::GameObject& o = w.object("Awake");
    o.addComponent<Appdontsleep>();
    w.wake(o);
    // Waking the object is not enough; the setting changes with the first frame.
    EXPECT_FALSE(w.app().screenKeptOn());
    w.frames(1);
    EXPECT_TRUE(w.app().screenKeptOn());
    w.app().emptyScene(scenes::Iceberg);
    w.frames(1);
    EXPECT_TRUE(w.app().screenKeptOn());
}

}  // namespace
}  // namespace valdora
