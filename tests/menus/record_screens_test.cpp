// The three record screens share one judging procedure; every screen is run here through its
// own script, on a scene object with a text display, exactly as a score scene starts it.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/IceChallenge.h"
#include "menus/TOPSCORE.h"
#include "menus/TOPSCORE2.h"
#include "menus/menus_scripts.h"
#include "menus/pref_keys.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;
namespace keys = prefkeys;

// Four screens for three scripts: the two ice levels share TOPSCORE and differ only in the flag
// that is set on it.
enum class Screen { Ice1, Ice2, Rescue, Challenge };

// Puts the screen's script on a fresh object with a text display and starts it.
engine::Text& runScreen(TestWorld& w, Screen screen) {
    engine::GameObject& o = w.object("Score");
    auto& text = o.addComponent<engine::Text>();
    // The script and its flag have to be in place before the wake and the frame below, because
    // judging happens on start and a flag set later would be missed.
    switch (screen) {
    case Screen::Ice1:
        o.addComponent<TOPSCORE>().ICE1 = true;
        break;
    case Screen::Ice2:
        o.addComponent<TOPSCORE>().ICE2 = true;
        break;
    case Screen::Rescue:
        o.addComponent<TOPSCORE2>();
        break;
    case Screen::Challenge:
        o.addComponent<IceChallenge>();
        break;
    }
    w.wake(o);
    w.frames(1);
    // Refers to a component inside the world, so the caller may use it only while that world
    // lives.
    return text;
}

// The key under which a level leaves its result, and the key under which the screen keeps the best
// one so far.
struct ScreenKeys {
    const char* result;
    const char* record;
};
ScreenKeys keysOf(Screen s) {
    switch (s) {
    case Screen::Ice1:
        return {keys::FastesttimeV2, keys::HighScore1};
    case Screen::Ice2:
        return {keys::FastesttimeV22, keys::HighScore11};
    case Screen::Rescue:
        return {keys::MostLivesSaved, keys::HighScore1passenger};
    case Screen::Challenge:
        return {keys::ICE, keys::HighScore111};
    }
    // Not reached for the four enumerators above; both keys would be null.
    return {};
}

// For the ice levels a lower value wins, for the rescue and the challenge a higher one. An equal
// result never takes the record, so the holder stays. On a first visit the result becomes the
// record whatever it is, and the line about the player's own result is left out.
TEST(RecordScreensTest, FirstEqualBetterAndWorseResultsOnEveryScreen) {
    struct Case {
        const char* what;
        Screen screen;
        std::optional<float> stored;  // the result key as the level left it; none = missing
        std::optional<float> record;  // the record before; none = first visit
        const char* player;
        // The unrounded value: 79.5 beats 80.0 and is kept as 79.5, although both are displayed as
        // 80.
        float recordAfter;
        const char* holderAfter;
        // Times are rounded to whole seconds and padded to two digits: 58.7 gives 59, 79.5 gives
        // 80 and 5.6 gives 06. The rescue count is padded the same way, the challenge count is
        // not, so 0 shows as a single digit there.
        const char* text;
    };
    // "Winner" is Bo, the holder so far is Ann; "Player name" is Cy so a swapped key shows.
    const Case cases[] = {
        {"ice1 first", Screen::Ice1, 58.7f, std::nullopt, "Cy", 58.7f, "Bo", "Fastest Time: Bo  :59\n"},
        {"ice1 first, nothing stored", Screen::Ice1, std::nullopt, std::nullopt, "Cy", 0.0f, "Bo",
         "Fastest Time: Bo  :00\n"},
        {"ice1 equal", Screen::Ice1, 61.2f, 61.2f, "Cy", 61.2f, "Ann", "Fastest Time: Ann  :61\nYour Time: Cy  :61"},
        {"ice1 better", Screen::Ice1, 58.7f, 61.2f, "Cy", 58.7f, "Bo", "Fastest Time: Bo  :59\nYour Time: Cy  :59"},
        {"ice1 worse", Screen::Ice1, 65.5f, 61.2f, "Cy", 61.2f, "Ann", "Fastest Time: Ann  :61\nYour Time: Cy  :66"},
        {"ice1 worse, no player name", Screen::Ice1, 65.5f, 61.2f, "", 61.2f, "Ann",
         "Fastest Time: Ann  :61\nYour Time:   :66"},
        {"ice2 first", Screen::Ice2, 5.6f, std::nullopt, "Cy", 5.6f, "Bo", "Fastest Time: Bo  :06\n"},
        {"ice2 equal", Screen::Ice2, 80.0f, 80.0f, "Cy", 80.0f, "Ann", "Fastest Time: Ann  :80\nYour Time: Cy  :80"},
        {"ice2 better", Screen::Ice2, 79.5f, 80.0f, "Cy", 79.5f, "Bo", "Fastest Time: Bo  :80\nYour Time: Cy  :80"},
        {"ice2 worse", Screen::Ice2, 120.0f, 80.0f, "Cy", 80.0f, "Ann", "Fastest Time: Ann  :80\nYour Time: Cy  :120"},
        // The rescue screen's result is the stored clock plus one, and the record keeps that.
        {"rescue first, nothing stored", Screen::Rescue, std::nullopt, std::nullopt, "Cy", 1.0f, "Bo",
         "Most Passengers Saved: Bo  :01\n"},
        {"rescue first", Screen::Rescue, 1499.0f, std::nullopt, "Cy", 1500.0f, "Bo",
         "Most Passengers Saved: Bo  :1500\n"},
        {"rescue equal", Screen::Rescue, 1499.0f, 1500.0f, "Cy", 1500.0f, "Ann",
         "Most Passengers Saved: Ann  :1500\nPassengers You Saved: Cy  :1500"},
        {"rescue better by the added one", Screen::Rescue, 1500.0f, 1500.0f, "Cy", 1501.0f, "Bo",
         "Most Passengers Saved: Bo  :1501\nPassengers You Saved: Cy  :1501"},
        {"rescue worse", Screen::Rescue, 1200.0f, 1500.0f, "Cy", 1500.0f, "Ann",
         "Most Passengers Saved: Ann  :1500\nPassengers You Saved: Cy  :1201"},
        {"challenge first, nothing stored", Screen::Challenge, std::nullopt, std::nullopt, "Cy", 0.0f, "Bo",
         "MOST  ICE  FIELDS  PASSED  Bo  :0\n"},
        {"challenge equal", Screen::Challenge, 7.0f, 7.0f, "Cy", 7.0f, "Ann",
         "MOST  ICE  FIELDS  PASSED  Ann  :7\nICE  FIELDS  YOU  PASSED  Cy  :7"},
        {"challenge better", Screen::Challenge, 12.0f, 7.0f, "Cy", 12.0f, "Bo",
         "MOST  ICE  FIELDS  PASSED  Bo  :12\nICE  FIELDS  YOU  PASSED  Cy  :12"},
        {"challenge worse", Screen::Challenge, 3.0f, 7.0f, "Cy", 7.0f, "Ann",
         "MOST  ICE  FIELDS  PASSED  Ann  :7\nICE  FIELDS  YOU  PASSED  Cy  :3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w({}, registerMenusScripts);
        engine::Prefs& prefs = w.app().prefs();
        const ScreenKeys k = keysOf(c.screen);
        prefs.setString(keys::Winner, "Bo");
        prefs.setString(keys::Winner1, "Ann");
        prefs.setString(keys::PlayerName, c.player);
        // With no result the key is left out altogether. The screens then judge a 0, which the
        // rescue screen turns into 1.
        if (c.stored) prefs.setFloat(k.result, *c.stored);
        // A first visit is told by the missing key, not by a value of 0, so nothing may be written
        // here for those cases.
        if (c.record) prefs.setFloat(k.record, *c.record);

        const engine::Text& text = runScreen(w, c.screen);

        EXPECT_EQ(text.text(), c.text);
        // Asked separately because some cases expect a record of 0, and the value alone would not
        // show that it was really stored.
        EXPECT_TRUE(prefs.hasKey(k.record));
        EXPECT_EQ(prefs.getFloat(k.record), c.recordAfter);
        // Winner1 names the holder and takes over the name in Winner when the record falls. Winner
        // itself is only read, which the check after this one confirms.
        EXPECT_EQ(prefs.getString(keys::Winner1), c.holderAfter);
        EXPECT_EQ(prefs.getString(keys::Winner), "Bo");
    }
}

TEST(RecordScreensTest, ARecordOnOneScreenRelabelsTheHolderOnTheOthers) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    prefs.setString(keys::Winner1, "Ann");
    prefs.setFloat(keys::HighScore1, 61.0f);
    prefs.setFloat(keys::HighScore11, 70.0f);
    prefs.setFloat(keys::HighScore1passenger, 900.0f);
    prefs.setString(keys::Winner, "Bo");
    prefs.setString(keys::PlayerName, "Bo");
    // Of the three results just this one is a record: 50 beats 61, while 99 is slower than 70 and
    // 10 plus the added one is 11, far below 900.
    prefs.setFloat(keys::FastesttimeV2, 50.0f);
    prefs.setFloat(keys::FastesttimeV22, 99.0f);
    prefs.setFloat(keys::MostLivesSaved, 10.0f);

    // Has to run first: it writes Bo over Ann in the shared holder key, and the two screens after
    // it read that key from the same world.
    EXPECT_EQ(runScreen(w, Screen::Ice1).text(), "Fastest Time: Bo  :50\nYour Time: Bo  :50");
    // Bo beat no record here, yet he is shown as holder: the holder key is one for all.
    EXPECT_EQ(runScreen(w, Screen::Ice2).text(), "Fastest Time: Bo  :70\nYour Time: Bo  :99");
    EXPECT_EQ(runScreen(w, Screen::Rescue).text(), "Most Passengers Saved: Bo  :900\nPassengers You Saved: Bo  :11");
}

TEST(RecordScreensTest, TopScoreJudgesEachFlaggedLevelInOrderAndNothingWithoutFlags) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    prefs.setString(keys::Winner, "Bo");
    // Two different times, so that the text and the records show which level was judged.
    prefs.setFloat(keys::FastesttimeV2, 40.0f);
    prefs.setFloat(keys::FastesttimeV22, 45.0f);

    // With neither flag set the script must leave the display empty and create no key, not even
    // the holder's.
    engine::GameObject& none = w.object("None");
    auto& noneText = none.addComponent<engine::Text>();
    none.addComponent<TOPSCORE>();
    w.wake(none);
    w.frames(1);
    EXPECT_EQ(noneText.text(), "");
    EXPECT_FALSE(prefs.hasKey(keys::HighScore1));
    EXPECT_FALSE(prefs.hasKey(keys::HighScore11));
    EXPECT_FALSE(prefs.hasKey(keys::Winner1));

    engine::GameObject& both = w.object("Both");
    auto& bothText = both.addComponent<engine::Text>();
    auto& top = both.addComponent<TOPSCORE>();
    // Both flags on one object: the first level is judged, then the second, and each stores its
    // own record.
    top.ICE1 = top.ICE2 = true;
    w.wake(both);
    w.frames(1);
    EXPECT_EQ(prefs.getFloat(keys::HighScore1), 40.0f);
    EXPECT_EQ(prefs.getFloat(keys::HighScore11), 45.0f);
    // The second level's text replaces the first's, so 45 is shown and 40 appears only in its
    // record.
    EXPECT_EQ(bothText.text(), "Fastest Time: Bo  :45\n");

    // Judging happens once, on start: later results do not change the screen.
    prefs.setFloat(keys::FastesttimeV22, 30.0f);
    // 30 would beat the record of 45, so a second judging in these frames would change both the
    // text and the stored value.
    w.frames(3);
    EXPECT_EQ(bothText.text(), "Fastest Time: Bo  :45\n");
    EXPECT_EQ(prefs.getFloat(keys::HighScore11), 45.0f);
}

}  // namespace
}  // namespace valdora
