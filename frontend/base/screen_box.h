#pragma once
#include "engine/base/math.h"

namespace frontend {

// The part of a window the game is drawn in. The game lays out its screens and casts its
// tap rays on a fixed reference screen (AppConfig::screenSize), so a window of another
// shape shows the whole game at the reference proportions with bars at the sides or ends.
struct ScreenBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Reference pixels per box unit (the same on both axes).
    float scale(const engine::Vec2& reference) const { return reference.x > 0 ? width / reference.x : 1.0f; }
    // Where a point of the reference screen lies in the window.
    engine::Vec2 fromReference(const engine::Vec2& point, const engine::Vec2& reference) const;
    // Where a window point lies on the reference screen, kept on the screen when it is over
    // a bar.
    engine::Vec2 toReference(const engine::Vec2& point, const engine::Vec2& reference) const;
};

// The largest box of the reference's proportions centred in an `area` (window pixels).
// `wholePixels` rounds it for GL viewports.
ScreenBox letterbox(const engine::Vec2& area, const engine::Vec2& reference, bool wholePixels = false);

}  // namespace frontend
