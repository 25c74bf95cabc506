/*
 * Holds the state of the UI components and turns front-end input into script calls. Setters
 * compare first, then store, then trace, so a repeated value leaves no line, and a component not
 * yet attached changes silently because the trace is reached through its object. Input arrives
 * through deliverUiEvent, which picks the component on the target object; that component checks
 * that it is live and runs its binding.
 */
#include "engine/world/ui.h"

#include "engine/base/utf8.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

namespace {
// Looks up a handler by letting a script describe itself and keeping the first action listed under
// the wanted name. It holds only a view of that name, so the string must outlive the finder.
class HandlerFinder : public FieldsIgnoringValues {
public:
    explicit HandlerFinder(std::string_view name) : name_(name) {}
    void handler(std::string_view name, std::function<void()> action) override {
        if (!found && name == name_) found = std::move(action);
    }
    std::function<void()> found;

private:
    std::string_view name_;
};

// A matching object whose component is missing or disabled does not end the search; a later object
// of the same name can still be returned.
template <class T>
T* findLive(const Scene& scene, std::string_view name) {
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->destroyed() || o->name() != name) continue;
        if (auto* c = o->getComponent<T>(); c && c->enabled()) return c;
    }
    return nullptr;
}
}  // namespace

void RectTransform::describe(Fields& f) {
    f.field("position", position_);
    f.field("size", size_);
}

void RectTransform::setSize(const Vec2& size) {
    if (size == size_) return;
    size_ = size;
    if (attached()) object().scene().app().trace().event("size").obj("obj", object()).vec("size", size);
}

void Text::describe(Fields& f) {
    f.field("text", text_);
    f.field("fontSize", fontSize);
}

void Text::setText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    if (attached()) object().scene().app().trace().event("text").obj("obj", object()).str("text", text_);
}

void Image::describe(Fields& f) { f.field("color", color_); }

void Image::setColor(const Color& color) {
    if (color == color_) return;
    color_ = color;
    if (attached()) object().scene().app().trace().event("color").obj("obj", object()).rgba("rgba", color);
}

bool HandlerBinding::invoke() const {
    GameObject* o = target.get();
    if (!o) return false;
    Component* c = o->componentByType(script);
    if (!c) return false;
    HandlerFinder finder(handler);
    c->describe(finder);
    if (!finder.found) return false;
    // The finder owns the callable, so it runs after describe() has returned, not in the middle of
    // it.
    finder.found();
    return true;
}

void Button::describe(Fields& f) {
    f.field("label", label);
    f.field("target", onClick.target);
    f.field("script", onClick.script);
    f.field("handler", onClick.handler);
}

bool Button::press() {
    // Checked at the press itself, since the button may have been switched off after the event was
    // queued.
    if (!isLive()) return false;
    return onClick.invoke();
}

void TextField::describe(Fields& f) {
    f.field("text", text_);
    f.field("target", onEndEdit.target);
    f.field("script", onEndEdit.script);
    f.field("handler", onEndEdit.handler);
}

void TextField::setText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    if (attached()) object().scene().app().trace().event("text").obj("obj", object()).str("text", text_);
}

bool TextField::endEdit(std::string_view text) {
    if (!isLive()) return false;
    // A front end may hand over any bytes; only UTF-8 enters the game.
    setText(validUtf8(text));
    // No bound handler still counts as success. The text is stored before the call, so the handler
    // can read it; confirming the same text twice traces it once but calls the handler twice.
    if (onEndEdit.handler.empty()) return true;
    return onEndEdit.invoke();
}

Button* findButton(const Scene& scene, std::string_view name) { return findLive<Button>(scene, name); }
TextField* findTextField(const Scene& scene, std::string_view name) { return findLive<TextField>(scene, name); }

void deliverUiEvent(const UiEvent& e) {
    GameObject* o = e.target.get();
    if (!o) return;
    // An Edit event on an object without a text field ends here and does not fall through to its
    // button.
    if (e.kind == UiEvent::Kind::Edit) {
        if (auto* field = o->getComponent<TextField>()) field->endEdit(e.text);
    } else if (auto* button = o->getComponent<Button>()) {
        button->press();
    }
}

}  // namespace engine
