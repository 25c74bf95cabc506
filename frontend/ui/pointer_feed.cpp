/*
 * Follows one mouse button or finger at a time and keeps its position and state until feed passes
 * them on. handle may run many times between two feeds; the source claimed by the first press
 * shuts out the others until release. Presses and Escape are latched, so neither is lost if it
 * ends before the next feed.
 */
#include "frontend/ui/pointer_feed.h"

#include "engine/world/input.h"

namespace frontend {

// A press on the interface moves the position but is not held. The caller has already claimed the
// source, so sliding off a button does not start a press in the scene.
void PointerFeed::press(const engine::Vec2& at, bool uiHasPointer) {
    position_ = at;
    if (uiHasPointer) return;
    held_ = true;
    pressedSinceFeed_ = true;
}

// Leaves pressedSinceFeed_ set, which is what lets a quick tap survive until feed.
void PointerFeed::release() {
    held_ = false;
    source_ = Source::None;
}

void PointerFeed::handle(const SDL_Event& e, const ScreenBox& box, const engine::Vec2& windowSize,
                         const engine::Vec2& reference, bool uiHasPointer, bool typing) {
    auto fromWindow = [&](float x, float y) { return box.toReference({x, y}, reference); };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (source_ == Source::None) {
            source_ = Source::Mouse;
            press(fromWindow(float(e.button.x), float(e.button.y)), uiHasPointer);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (source_ == Source::Mouse) {
            position_ = fromWindow(float(e.button.x), float(e.button.y));
            release();
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        // The position also follows a mouse with no button down, but not during a touch.
        if (source_ != Source::Touch) position_ = fromWindow(float(e.motion.x), float(e.motion.y));
        break;
    case SDL_FINGERDOWN:
        if (source_ == Source::None) {
            source_ = Source::Touch;
            finger_ = e.tfinger.fingerId;
            // SDL gives finger positions as fractions of the window: 0.5 across a width of 1280 is
            // 640.
            press(fromWindow(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y), uiHasPointer);
        }
        break;
    case SDL_FINGERMOTION:
        if (source_ == Source::Touch && e.tfinger.fingerId == finger_)
            position_ = fromWindow(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y);
        break;
    case SDL_FINGERUP:
        if (source_ == Source::Touch && e.tfinger.fingerId == finger_) {
            position_ = fromWindow(e.tfinger.x * windowSize.x, e.tfinger.y * windowSize.y);
            release();
        }
        break;
    case SDL_KEYDOWN:
        // The phone's back key is the game's Escape.
        if (!e.key.repeat && !typing && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            escape_ = true;
        break;
    case SDL_WINDOWEVENT:
        // A press whose release went to another window must not stay held.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release();
        break;
    default:
        break;
    }
}

void PointerFeed::feed(engine::Input& input) {
    // For a tap that began and ended since the last feed, held_ is false but the latch is true, so
    // the input sees it down now and up at the next feed.
    input.setPointer(held_ || pressedSinceFeed_, position_);
    pressedSinceFeed_ = false;
    if (escape_) input.pressEscape();
    escape_ = false;
}

}  // namespace frontend
