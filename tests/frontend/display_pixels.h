#pragma once
#include <array>
#include <optional>

#include "engine/base/math.h"

namespace frontend_testing {

// What the display itself shows (red, green, blue) at a point of the reference screen in the
// window whose GL context is current, read back from the X server rather than from GL; none
// where the window is not an X11 one.
std::optional<std::array<int, 3>> shownOnDisplay(engine::Vec2 reference, engine::Vec2 screenSize);

}  // namespace frontend_testing
