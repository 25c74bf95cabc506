#pragma once
#include <optional>

#include "frontend/controls/key_map.h"

namespace frontend {

// What a player sets for the desktop and expects to find again: never part of the game, its
// preference store or its traces.
struct PlayerSettings {
    static constexpr float kMinInterfaceScale = 0.75f;
    static constexpr float kMaxInterfaceScale = 2.0f;

    float masterVolume = 1.0f;  // each 0 to 1
    float effectsVolume = 1.0f;
    float musicVolume = 1.0f;  // the band's tunes
    bool muted = false;
    float interfaceScale = 1.0f;  // text and buttons of the panels, and the captions
    // The 3D scene's share of the window's resolution (0.25 to 1); unset: by the renderer.
    std::optional<float> renderScale;
    // Samples per pixel for smoothed edges (0 off, 2 to 16); unset: by the renderer.
    std::optional<int> smoothing;
    bool showFrameRate = false;
    bool captions = true;
    KeyMap keys = KeyMap::defaults(KeyMap::Device::Keyboard);
    KeyMap pad = KeyMap::defaults(KeyMap::Device::Gamepad);
    struct Window {
        int width = 1280;
        int height = 720;
        std::optional<int> x, y;  // unset: centred
        bool fullscreen = false;
        bool operator==(const Window&) const = default;
    } window;
    // The steering hint shows on a player's first ice level only.
    bool steeringHintSeen = false;

    bool operator==(const PlayerSettings&) const = default;
};

}  // namespace frontend
