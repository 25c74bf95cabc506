#include "menus/EnterName.h"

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
    if (username2 != username) prefs().setString(prefkeys::NameStay, username2);
    username = prefs().getString(prefkeys::PlayerName);
    Playername1 = findByName(names::Placeholder);
    if (engine::GameObject* placeholder = Playername1.get())
        if (auto* text = placeholder->getComponent<engine::Text>())
            text->setText(username == Blank ? std::string(kNameHint) : username);
}

void EnterName::ValueChangeCheck() {
    Playername = findByName(names::PlayerName);
    engine::GameObject* typed = Playername.get();
    if (!typed) return;
    // The typed text sits in the object's text display, or in the field itself when the
    // level data put the field on this object.
    if (auto* text = typed->getComponent<engine::Text>())
        username = text->text();
    else if (auto* input = typed->getComponent<engine::TextField>())
        username = input->text();
    else
        return;
    prefs().setString(prefkeys::PlayerName, username);
    prefs().setString(prefkeys::Winner, username);
}

}  // namespace valdora
