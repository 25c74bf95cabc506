#pragma once
#include <string>

#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/world/component.h"

namespace engine {

class Scene;

// The on-screen interface as plain data: the headless runner drives it by name and the
// desktop front end draws it. Every change a player could see is traced, and only when the
// value really changes (some scripts write the same text every frame).

// Where a UI element sits: pixels from the top-left corner of the screen.
class RectTransform : public Component {
public:
    const char* typeName() const override { return "RectTransform"; }
    void describe(Fields& fields) override;
    const Vec2& anchor() const { return position_; }
    const Vec2& size() const { return size_; }
    void setSize(const Vec2& size);

private:
    Vec2 position_{0.0f};
    Vec2 size_{100.0f, 30.0f};
};

class Text : public Component {
public:
    const char* typeName() const override { return "Text"; }
    void describe(Fields& fields) override;
    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    float fontSize = 24.0f;

private:
    std::string text_;
};

class Image : public Component {
public:
    const char* typeName() const override { return "Image"; }
    void describe(Fields& fields) override;
    const Color& color() const { return color_; }
    void setColor(const Color& color);

private:
    Color color_;
};

// A call from level data into a script's public handler: the script class on the target
// object and the handler's name as that script's describe() lists it.
struct HandlerBinding {
    ObjectRef target;
    std::string script;
    std::string handler;
    // Finds the handler and calls it; false when the target, script or handler is gone.
    bool invoke() const;
};

class Button : public Component {
public:
    const char* typeName() const override { return "Button"; }
    void describe(Fields& fields) override;
    std::string label;
    HandlerBinding onClick;
    // Pressing an on-screen button of an inactive panel does nothing.
    bool press();
};

// A one-line text input; the end of editing calls the bound handler once.
class TextField : public Component {
public:
    const char* typeName() const override { return "TextField"; }
    void describe(Fields& fields) override;
    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    HandlerBinding onEndEdit;
    // The player typed `text` and confirmed it.
    bool endEdit(std::string_view text);

private:
    std::string text_;
};

struct UiEvent;
// Presses the target's button or ends the edit of its text field; an event whose object has
// gone since it was queued does nothing.
void deliverUiEvent(const UiEvent& event);

// Lookups the runner and front end use: the first live button or text field with that
// object name, in creation order.
Button* findButton(const Scene& scene, std::string_view name);
TextField* findTextField(const Scene& scene, std::string_view name);

}  // namespace engine
