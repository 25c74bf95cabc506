#pragma once
// Where the menu's Settings button sits on the reference screen, apart from how it is drawn,
// so the game's own layout checks keep the menu's buttons clear of it (as of the telegraph).
#include "engine/base/math.h"
#include "frontend/base/screen_box.h"

namespace frontend {

// Top left of the menu, the one corner its title, its awards and its buttons leave free.
inline constexpr engine::Vec2 kSettingsButtonPosition{16.0f, 16.0f};
inline constexpr engine::Vec2 kSettingsButtonSize{144.0f, 40.0f};

// Inside an ImGui frame: the button, in the game's box; true when it was pressed. The
// settings are the desktop's, so the button is the front end's and never a scene object; it
// makes them reachable with the mouse alone.
bool drawSettingsButton(const ScreenBox& box, const engine::Vec2& reference);

}  // namespace frontend
