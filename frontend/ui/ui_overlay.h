#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/world/ref.h"
#include "frontend/base/screen_box.h"

struct ImFont;

namespace engine {
class GameObject;
class Input;
class Scene;
}  // namespace engine

namespace frontend {

class KeyMap;

// The scene's on-screen interface drawn with ImGui: every active object with a
// RectTransform shows its Image (a filled rectangle), Button, TextField and Text, in that
// order within the object and in creation order across objects, so later objects paint over
// earlier ones as the level data lays them out. Positions and sizes are reference-screen
// pixels, scaled into the game's part of the window.
//
// A text field's first child with a Text is its hint: shown inside the empty field rather
// than on its own.
//
// Clicks and finished edits are collected while drawing and handed to the input for the
// next frame (deliver), whose UI phase presses the button or ends the edit.
// `line` as it fits in `width` pixels of `font` at `pixels`: whole when it fits, else with
// what comes before its last word shortened and an ellipsis ("Saved: Bartholomew…  :12.00").
std::string fitLine(const ImFont* font, float pixels, const std::string& line, float width);
// Each line of `text` fitted so.
std::vector<std::string> fitLines(const ImFont* font, float pixels, const std::string& text, float width);

class UiOverlay {
public:
    explicit UiOverlay(engine::Vec2 reference) : reference_(reference) {}

    // Loads the interface font into ImGui's atlas and sets the look of buttons and fields;
    // call once before the first frame. Returns false when no TrueType font was found and
    // ImGui's own small font is used.
    static bool setUp(float fontPixels);

    // Inside an ImGui frame: lays out the interface of `scene` in `box` (window coordinates).
    // The `focused` button (the keyboard's) wears a ring; a button that has a key shows it
    // in its corner, from `keys`.
    void build(const engine::Scene* scene, const ScreenBox& box, const engine::GameObject* focused = nullptr,
               const KeyMap* keys = nullptr);
    // Queues the presses and edits since the last frame for the coming frame, in the order
    // they came; discard() forgets them (the game is driven by a script or a replay).
    void deliver(engine::Input& input);
    void discard() { pending_.clear(); }
    // The next build gives this text field the keyboard, as a click into it would.
    void startEditing(const engine::GameObject* field);

    // After build: the pointer is over a button or field, or one of them holds it.
    bool hasPointer() const { return hasPointer_; }
    // After build: a text field has the keyboard.
    bool typing() const { return typing_; }

    // The keyboard's text while a field is being edited, as the window's text input events
    // bring it: UTF-8 as typed (an input method's composed text, any character of Unicode),
    // kept here rather than in ImGui, whose packaged build holds 16-bit characters only and
    // turns everything beyond them into U+FFFD. Nothing happens while no field is edited.
    void typeText(std::string_view utf8);
    // Backspace: the last character goes, all of its bytes.
    void eraseBack();
    // Enter, or a press elsewhere: the edit ends with what was typed.
    void finishEditing();
    // Escape: the edit ends with the text the field had when it began.
    void cancelEditing();
    // The player's interface scale (0.75 to 2) for the scene's texts and labels: each grows
    // or shrinks by it, but never past what fits its rectangle, so a large scale makes text
    // as large as its place allows and never spills over what lies next to it.
    void setInterfaceScale(float scale) { interfaceScale_ = scale; }
    // After build: the texts that did not fit their rectangles even at the smallest size the
    // scale allows, by object path (a layout fault of the level data).
    const std::vector<std::string>& spilled() const { return spilled_; }

private:
    struct Event {
        engine::ObjectRef object;
        bool edit = false;
        std::string text;
    };
    void holdsPointer();
    // A button's key in a small light chip in its top right corner.
    static void drawKeyHint(const std::string& hint, engine::Vec2 at, engine::Vec2 size);
    static void drawField(const std::string& text, const std::string& hint, float pixels, engine::Vec2 at,
                          engine::Vec2 size, float scale, bool editing);
    // Returns false when the text does not fit its rectangle.
    bool drawText(const std::string& text, float fontSize, engine::Vec2 topLeft, engine::Vec2 size, float scale);
    // The label's size at the interface scale, brought down to fit `size`.
    float fittedLabel(const std::string& label, float pixels, engine::Vec2 size, float scale) const;

    engine::Vec2 reference_;
    std::vector<Event> pending_;
    // The field being edited (by object handle), what it holds now and held when it began.
    std::optional<uint64_t> editingKey_;
    engine::ObjectRef editingObject_;
    std::string editText_;
    std::string textBefore_;
    bool hasPointer_ = false;
    bool typing_ = false;
    float interfaceScale_ = 1.0f;
    uint64_t editNext_ = 0;  // handle of the field to take the keyboard, 0 for none
    std::vector<std::string> spilled_;
};

}  // namespace frontend
