#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/EnterName.h"
#include "menus/menus_scripts.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;
namespace keys = prefkeys;

// The name screen as level data builds it: the script, and a field object whose two child
// texts are the hint and what the player typed.
struct NameScreen {
    explicit NameScreen(TestWorld& w, bool withTypedText = true) {
        engine::GameObject& root = w.object("NameScreen");
        entry = &root.addComponent<EnterName>();
        engine::GameObject& fieldObject = w.object("NameField", &root);
        field = &fieldObject.addComponent<engine::TextField>();
        placeholder = &w.object(names::Placeholder, &fieldObject).addComponent<engine::Text>();
        if (withTypedText) typed = &w.object(names::PlayerName, &fieldObject).addComponent<engine::Text>();
        entry->Playername35 = &fieldObject;
        w.wake(root);
    }
    // The player types `text` and confirms; the field shows it as it is typed.
    void enter(const std::string& text) {
        if (typed) typed->setText(text);
        field->endEdit(text);
    }
    EnterName* entry = nullptr;
    engine::TextField* field = nullptr;
    engine::Text* placeholder = nullptr;
    engine::Text* typed = nullptr;
};

std::optional<std::string> stored(engine::Prefs& prefs, const char* key) {
    if (!prefs.hasKey(key)) return std::nullopt;
    return prefs.getString(key);
}

TEST(EnterNameTest, KeysAndHintFrameByFrame) {
    struct Case {
        const char* what;
        std::optional<std::string> storedName;
        std::string entered;
        // After the first frame.
        std::optional<std::string> nameStayFirst;
        const char* hintFirst;
        // After the edit and one more frame.
        const char* hintAfter;
        std::optional<std::string> nameStayAfter;
    };
    const Case cases[] = {
        {"Ann renames herself Bo", "Ann", "Bo", "Ann", "Ann", "Bo", "Ann"},
        {"nothing stored, Bo enters", std::nullopt, "Bo", "", "Enter Name", "Bo", ""},
        {"Ann confirms an empty field", "Ann", "", "Ann", "Ann", "Enter Name", "Ann"},
        // The first frame compares with the starting hint, so a stored "Enter Name" writes nothing.
        {"stored name is the hint itself", "Enter Name", "Bo", std::nullopt, "Enter Name", "Bo", "Enter Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w({}, registerMenusScripts);
        engine::Prefs& prefs = w.app().prefs();
        if (c.storedName) prefs.setString(keys::PlayerName, *c.storedName);
        w.app().setTimeScale(2.0f);  // left sped up by a level
        NameScreen screen(w);

        w.frames(1);
        EXPECT_EQ(w.app().time().timeScale, 1.0f);
        EXPECT_EQ(stored(prefs, keys::NameStay), c.nameStayFirst);
        EXPECT_EQ(screen.placeholder->text(), c.hintFirst);

        screen.enter(c.entered);
        EXPECT_EQ(prefs.getString(keys::PlayerName), c.entered);
        EXPECT_EQ(stored(prefs, keys::Winner), c.entered);

        // Once the name has changed, "NameStay" is written again every frame.
        prefs.setString(keys::NameStay, "stale");
        w.frames(1);
        EXPECT_EQ(screen.placeholder->text(), c.hintAfter);
        EXPECT_EQ(stored(prefs, keys::NameStay), c.nameStayAfter);
        prefs.setString(keys::NameStay, "stale");
        w.frames(1);
        EXPECT_EQ(stored(prefs, keys::NameStay), c.nameStayAfter);
    }
}

TEST(EnterNameTest, EditsLongAfterTheStartStillReachTheHandler) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    NameScreen screen(w);
    w.frames(120);
    screen.enter("Ann");
    EXPECT_EQ(prefs.getString(keys::PlayerName), "Ann");
    screen.enter("Bo");
    EXPECT_EQ(prefs.getString(keys::PlayerName), "Bo");
    EXPECT_EQ(prefs.getString(keys::Winner), "Bo");
    w.frames(1);
    EXPECT_EQ(screen.placeholder->text(), "Bo");
}

// The window hands a finished edit to the game inside a frame, before the frame's updates: the
// name is stored in that frame, and the hint shows it from the next frame on.
TEST(EnterNameTest, AnEditDeliveredInAFrameShowsInTheHintFromTheNextFrame) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    prefs.setString(keys::PlayerName, "Ann");
    engine::GameObject& root = w.object("NameScreen");
    auto& entry = root.addComponent<EnterName>();
    // As the menu's level data has it: the field on the object the handler reads.
    engine::GameObject& fieldObject = w.object(names::PlayerName, &root);
    fieldObject.addComponent<engine::TextField>();
    auto& hint = w.object(names::Placeholder, &fieldObject).addComponent<engine::Text>();
    entry.Playername35 = &fieldObject;
    w.wake(root);
    w.frames(2);
    ASSERT_EQ(hint.text(), "Ann");

    w.app().input().queueUi({engine::UiEvent::Kind::Edit, &fieldObject, "Bo"});
    w.frames(1);
    EXPECT_EQ(prefs.getString(keys::PlayerName), "Bo") << "stored in the frame of the edit";
    EXPECT_EQ(prefs.getString(keys::Winner), "Bo");
    EXPECT_EQ(hint.text(), "Ann") << "the hint still shows what was stored before the frame";
    w.frames(1);
    EXPECT_EQ(hint.text(), "Bo");
    EXPECT_EQ(prefs.getString(keys::NameStay), "Ann");
}

TEST(EnterNameTest, WithoutTheTypedTextNothingIsStored) {
    TestWorld w({}, registerMenusScripts);
    engine::Prefs& prefs = w.app().prefs();
    prefs.setString(keys::PlayerName, "Ann");
    NameScreen screen(w, /*withTypedText=*/false);
    w.frames(1);
    screen.enter("Bo");
    EXPECT_EQ(prefs.getString(keys::PlayerName), "Ann");
    EXPECT_FALSE(prefs.hasKey(keys::Winner));
    w.frames(1);
    EXPECT_EQ(screen.placeholder->text(), "Ann");
}

}  // namespace
}  // namespace valdora
