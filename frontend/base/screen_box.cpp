/*
 * Fits the reference screen into a window and converts points both ways with one scale for both
 * axes; an empty box maps window points to the origin instead of dividing by zero.
 */
#include "frontend/base/screen_box.h"

#include <algorithm>
#include <cmath>

namespace frontend {

engine::Vec2 ScreenBox::fromReference(const engine::Vec2& point, const engine::Vec2& reference) const {
    const float s = scale(reference);
    return {x + point.x * s, y + point.y * s};
}

engine::Vec2 ScreenBox::toReference(const engine::Vec2& point, const engine::Vec2& reference) const {
    const float s = scale(reference);
    if (s <= 0.0f) return {0.0f, 0.0f};
    const engine::Vec2 local{(point.x - x) / s, (point.y - y) / s};
    return glm::clamp(local, engine::Vec2(0.0f), reference);
}

// The tighter axis sets the scale. A 1080 by 1920 reference in a 1920 by 1080 area gets 0.5625, so
// 607.5 by 1080; whole pixels make that 608 wide at x 656.
ScreenBox letterbox(const engine::Vec2& area, const engine::Vec2& reference, bool wholePixels) {
    if (area.x <= 0.0f || area.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return {};
    const float s = std::min(area.x / reference.x, area.y / reference.y);
    ScreenBox box;
    box.width = reference.x * s;
    box.height = reference.y * s;
    if (wholePixels) {
        box.width = std::max(1.0f, std::round(box.width));
        box.height = std::max(1.0f, std::round(box.height));
    }
    box.x = (area.x - box.width) * 0.5f;
    box.y = (area.y - box.height) * 0.5f;
    if (wholePixels) {
        box.x = std::floor(box.x);
        box.y = std::floor(box.y);
    }
    return box;
}

}  // namespace frontend
