#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// What a key or a gamepad button can do. Every control reaches the game the way a tap does:
// a pad is a finger held on that control object, a button control presses the on-screen
// button of that label, and the rest are the desktop's own (pause, fullscreen, focus).
enum class Control {
    Forward,
    Back,
    Left,
    Right,
    Horn,
    Light,
    Rocket,
    Rocket2,
    TimeScale,
    Skip,
    Menu,
    View1,
    View2,
    View3,
    View4,
    View5,
    TurnLeft,
    TurnRight,
    Escape,
    PressFocused,
    FocusNext,
    FocusPrevious,
    Pause,
    Fullscreen,
    Mute,
    Help,
    Settings,
};

struct ControlInfo {
    Control control;
    const char* id;     // its name in the settings file
    const char* title;  // what the settings screen and the help panel call it
    // A pad: the tag of the control objects a finger is held on.
    const char* padTag;
    // A button control: the labels of the on-screen buttons it presses. Where a screen
    // shows several buttons of one label (a rocket on each side), the controls of that label
    // press them in turn: the first control the first shown, the second the second.
    std::vector<const char*> labels;
    // Its keys and gamepad buttons until the player changes them.
    std::vector<const char*> keys;
    std::vector<const char*> padButtons;
};

// Every control, in the order the settings screen and the help panel list them.
const std::vector<ControlInfo>& controlTable();
const ControlInfo& infoOf(Control control);
std::optional<Control> controlById(std::string_view id);
// The button control that presses the `nth` shown button of this label (0: the first), if any.
std::optional<Control> controlForLabel(std::string_view label, std::size_t nth = 0);
// Which of the buttons of its label a button control presses (0: the first shown).
std::size_t labelTurn(Control control, std::string_view label);

// Key names are SDL's key names in lower case ("up", "w", "return", "f11"); gamepad buttons
// are SDL's game controller button names ("a", "start", "dpup", "leftshoulder").
bool isKeyName(std::string_view name);
bool isPadButtonName(std::string_view name);
// Every gamepad button name, for messages.
const std::vector<std::string>& padButtonNames();
// How the help panel and the settings screen write a key or a gamepad button ("Up", "W",
// "Enter", "D-pad up", "RB").
std::string keyTitle(std::string_view name);
std::string padButtonTitle(std::string_view name);

}  // namespace frontend
