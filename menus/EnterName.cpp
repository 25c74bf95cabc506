#include "menus/EnterName.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
// The hint an empty name field shows.
constexpr const char* kNameHint = "Enter Name";
}  // namespace

void EnterName::describe(engine::Fields& f) {
    f.field("Playername35", Playername35);
    f.handler("ValueChangeCheck", [this] { ValueChangeCheck(); });
}

void EnterName::start() {
    // A level may have left time sped up.
    setTimeScale(1.0f);
    username2 = prefs().getString(prefkeys::PlayerName);
    // The field has one end-of-editing binding, so pointing it here (rather than adding a
    // listener) is what keeps each edit to exactly one call.
    if (engine::GameObject* field = Playername35.get())
        if (auto* input = field->getComponent<engine::TextField>())
            input->onEndEdit = engine::HandlerBinding{engine::ObjectRef(&object()), typeName(), "ValueChangeCheck"};
}

void EnterName::update() {
    // An edit delivered in this frame's interface phase is seen from the next frame on, as if
    // it had come after this update: this frame still compares and shows what stood before it.
    const bool editedThisFrame = editFrame_ && *editFrame_ == app().time().frame;
    if (username2 != (editedThisFrame ? nameBeforeEdit_ : username)) prefs().setString(prefkeys::NameStay, username2);
    const std::string shown = editedThisFrame ? storedBeforeEdit_ : prefs().getString(prefkeys::PlayerName);
    if (!editedThisFrame) username = shown;
    Playername1 = findByName(names::Placeholder);
    if (engine::GameObject* placeholder = Playername1.get())
        if (auto* text = placeholder->getComponent<engine::Text>())
            text->setText(shown == Blank ? std::string(kNameHint) : shown);
}

void EnterName::ValueChangeCheck() {
    Playername = findByName(names::PlayerName);
    engine::GameObject* typed = Playername.get();
    if (!typed) return;
    // The typed text sits in the object's text display, or in the field itself when the
    // level data put the field on this object.
    std::string typedName;
    if (auto* text = typed->getComponent<engine::Text>())
        typedName = text->text();
    else if (auto* input = typed->getComponent<engine::TextField>())
        typedName = input->text();
    else
        return;
    if (!editFrame_ || *editFrame_ != app().time().frame) {
        editFrame_ = app().time().frame;
        nameBeforeEdit_ = username;
        storedBeforeEdit_ = prefs().getString(prefkeys::PlayerName);
    }
    username = typedName;
    prefs().setString(prefkeys::PlayerName, username);
    prefs().setString(prefkeys::Winner, username);
}

}  // namespace valdora
