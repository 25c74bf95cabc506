#pragma once
#include "engine/base/math.h"
#include "frontend/base/screen_box.h"

namespace engine {
class Scene;
}

namespace frontend {

// A sign on each control pad that does not lean on its colour: a chevron lying on the pad,
// pointing the way the pad steers (ahead, astern, to port, to starboard along the ship that
// carries it), drawn in perspective through the main camera under the interface. Inside an
// ImGui frame; `box` is the game's part of the window.
void drawPadSigns(const engine::Scene& scene, const ScreenBox& box, const engine::Vec2& reference);

}  // namespace frontend
