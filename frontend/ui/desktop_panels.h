#pragma once
#include "engine/base/math.h"
#include "frontend/base/screen_box.h"

namespace frontend {

class KeyMap;

// The desktop's own panels over the game (pause, help), drawn with ImGui inside an ImGui
// frame. They are the front end's, never scene objects: the game and its traces do not see
// them. Text is sized from the game's box and the player's interface scale.
struct PanelLook {
    ScreenBox box;           // the game's part of the window
    engine::Vec2 reference;  // the reference screen the box scales
    float interfaceScale = 1.0f;
    // Pixels of the panels' body text.
    float textPixels() const;
};

enum class PanelChoice { None, Resume, Settings, Help, Menu, Back };

// "Paused" with Resume, Settings, Help and (where the scene has a way there) Menu.
PanelChoice drawPausePanel(const PanelLook& look, bool menuShown);
// Every control with its keys and gamepad buttons, and the mouse; Back closes it.
PanelChoice drawHelpPanel(const PanelLook& look, const KeyMap& keys, const KeyMap& pad);

}  // namespace frontend
