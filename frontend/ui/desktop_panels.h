#pragma once
#include <optional>
#include <string>
#include "engine/base/math.h"

#include "frontend/base/screen_box.h"
#include "frontend/controls/player_settings.h"

namespace frontend {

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

enum class PanelChoice { None, Resume, Settings, Help, Menu, Back, Changed };

// "Paused" with Resume, Settings, Help and (where the scene has a way there) Menu.
PanelChoice drawPausePanel(const PanelLook& look, bool menuShown);
// Every control with its keys and gamepad buttons, and the mouse; Back closes it.
PanelChoice drawHelpPanel(const PanelLook& look, const KeyMap& keys, const KeyMap& pad);

// The first ice level's hint on how to steer, at the top of the game's box; it does not
// pause the game and goes at the player's first input.
void drawSteeringHint(const PanelLook& look, const KeyMap& keys);

// The settings screen edits `settings` in place (Changed when it did). A control's
// "Change" asks for the next key or button: `remap` then names the control and device, and
// `remapMessage` is what became of the last one (a key in use elsewhere is refused there).
struct RemapRequest {
    Control control;
    KeyMap::Device device;
};
PanelChoice drawSettingsPanel(const PanelLook& look, PlayerSettings& settings, std::optional<RemapRequest>& remap,
                              const std::string& remapMessage, bool gpu);

}  // namespace frontend
