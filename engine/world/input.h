#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/base/math.h"
#include "engine/world/ref.h"

namespace engine {

// A press of an on-screen button or a finished edit of a text field, aimed at the object
// that carries it.
struct UiEvent {
    enum class Kind { Click, Edit };
    Kind kind = Kind::Click;
    ObjectRef target;
    std::string text;  // edit
};

// The primary pointer (first touch or left mouse button), the Escape key and the on-screen
// interface's clicks and edits. A front end, the headless runner or a replay feeds the raw
// state; the Application latches it once per frame, so every script sees the same values
// for the whole frame, and a recorder sees exactly what the game got.
class Input {
public:
    // Raw state, fed before a frame.
    void setPointer(bool held, const Vec2& screenPosition) {
        rawHeld_ = held;
        rawPosition_ = screenPosition;
    }
    // A key or gamepad button holds the pointer on a control object of tag `pad` (`by`
    // names it); the game reads only the pointer, a replay recorder reads this too.
    void setPointerPad(std::string pad, std::string by) {
        rawPad_ = std::move(pad);
        rawBy_ = std::move(by);
    }
    void pressEscape() { rawEscape_ = true; }
    // Delivered in the coming frame's UI phase, in the order queued.
    void queueUi(UiEvent event) { rawUi_.push_back(std::move(event)); }

    // Latched state of the current frame.
    bool pointerHeld() const { return held_; }
    bool pointerWentDown() const { return wentDown_; }
    const Vec2& pointerPosition() const { return position_; }
    bool escapeWentDown() const { return escape_; }
    const std::string& pointerPad() const { return pad_; }
    const std::string& pointerBy() const { return by_; }
    const std::vector<UiEvent>& uiEvents() const { return ui_; }

    void latch() {
        wentDown_ = rawHeld_ && !held_;
        held_ = rawHeld_;
        position_ = rawPosition_;
        pad_.swap(rawPad_);
        by_.swap(rawBy_);
        rawPad_.clear();
        rawBy_.clear();
        escape_ = rawEscape_;
        rawEscape_ = false;
        ui_.swap(rawUi_);
        rawUi_.clear();
    }

private:
    bool rawHeld_ = false;
    Vec2 rawPosition_{0.0f};
    std::string rawPad_;
    std::string rawBy_;
    bool rawEscape_ = false;
    std::vector<UiEvent> rawUi_;
    bool held_ = false;
    bool wentDown_ = false;
    Vec2 position_{0.0f};
    std::string pad_;
    std::string by_;
    bool escape_ = false;
    std::vector<UiEvent> ui_;
};

}  // namespace engine
