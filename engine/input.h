#pragma once
#include "engine/math.h"

namespace engine {

// The primary pointer (first touch or left mouse button) and the Escape key. A front end or
// the headless runner feeds the raw state; the Application latches it once per frame, so
// every script sees the same values for the whole frame.
class Input {
public:
    // Raw state, fed before a frame.
    void setPointer(bool held, const Vec2& screenPosition) {
        rawHeld_ = held;
        rawPosition_ = screenPosition;
    }
    void pressEscape() { rawEscape_ = true; }

    // Latched state of the current frame.
    bool pointerHeld() const { return held_; }
    bool pointerWentDown() const { return wentDown_; }
    const Vec2& pointerPosition() const { return position_; }
    bool escapeWentDown() const { return escape_; }

    void latch() {
        wentDown_ = rawHeld_ && !held_;
        held_ = rawHeld_;
        position_ = rawPosition_;
        escape_ = rawEscape_;
        rawEscape_ = false;
    }

private:
    bool rawHeld_ = false;
    Vec2 rawPosition_{0.0f};
    bool rawEscape_ = false;
    bool held_ = false;
    bool wentDown_ = false;
    Vec2 position_{0.0f};
    bool escape_ = false;
};

}  // namespace engine
