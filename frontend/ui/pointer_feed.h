#pragma once
#include <SDL.h>

#include <optional>

#include "engine/base/math.h"
#include "frontend/base/screen_box.h"

namespace engine {
class Input;
}

namespace frontend {

// Turns window events into the game's one primary pointer and its Escape key: the first
// finger down, or the left mouse button, whichever came first; the mouse events SDL makes up
// from touches are ignored so a tap does not count twice. A press that both starts and ends
// between two frames is still seen as held for one frame, as a quick tap must be.
class PointerFeed {
public:
    // `box` is the game's part of the window, in window coordinates, and `windowSize` the
    // window's size in the same units. `uiHasPointer`: the on-screen interface is under the
    // pointer, so a press there belongs to a button or field and not to the scene.
    // `typing`: a text field has the keyboard, so Escape is the field's.
    void handle(const SDL_Event& event, const ScreenBox& box, const engine::Vec2& windowSize,
                const engine::Vec2& reference, bool uiHasPointer, bool typing);

    // Hands the state to the input for the coming frame.
    void feed(engine::Input& input);

    bool held() const { return held_; }
    const engine::Vec2& position() const { return position_; }

private:
    void press(const engine::Vec2& at, bool uiHasPointer);
    void release();

    enum class Source { None, Mouse, Touch };
    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    bool held_ = false;
    bool pressedSinceFeed_ = false;
    bool escape_ = false;
    engine::Vec2 position_{0.0f};
};

}  // namespace frontend
