#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/ref.h"
#include "frontend/controls/key_map.h"

namespace engine {
class Application;
class Button;
class Scene;
}  // namespace engine

namespace frontend {

// Turns keys, gamepad buttons and the stick into what a finger would do. A pad control
// holds the finger on that control object for as long as its key is down (the last pad
// pressed wins while several are down); a button control presses the on-screen button of
// its label; Escape is the game's Escape. The desktop's own controls (pause, fullscreen,
// mute, help) come back to the caller. The window and the input-script runner both play
// keys through one router, so a script's keys drive the same game as a player's.
//
// In a scene without control objects of a pad's tag (the menu, the score screens), the
// up/left pads move the focus back and down/right move it on, so arrows walk the buttons.
// What the player sees: the game, or one of the desktop's panels over the paused game.
enum class Screen { Game, Paused, Help, Settings };

class ControlRouter {
public:
    ControlRouter();
    ControlRouter(KeyMap keys, KeyMap pad);

    void setMaps(KeyMap keys, KeyMap pad);
    const KeyMap& keys() const { return keys_; }
    const KeyMap& pad() const { return pad_; }

    // A key or button went down or up. Holding a key seen down already changes nothing, so
    // a keyboard's repeats may come through. A press that begins and ends between two
    // frames still holds its pad for one frame, as a quick tap must.
    void keyDown(std::string_view name);
    void keyUp(std::string_view name);
    void padDown(std::string_view button);
    void padUp(std::string_view button);
    // The gamepad's stick, -1 to 1 each way, y up: past half way it holds the pad it leans to.
    void stick(float x, float y);
    // Every key and button let go (the window lost the keyboard).
    void releaseAll();
    // A control pressed as its key would press it, for the coming frame (a panel's button).
    void press(Control control) { pressed_.push_back(control); }

    struct Frame {
        std::optional<std::string> padTag;  // a finger is held on a control object of this tag
        std::string by;                     // what holds it: "KEY", "pad:BUTTON" or "stick"
        std::vector<Control> desktop;       // the desktop's own controls pressed, in order
        std::vector<Control> pressed;       // every control pressed, in order
    };
    // Before a frame: the controls pressed since the last one reach the game's input (not
    // while paused: then only the desktop's own controls count). Pause toggles the pause,
    // Help opens the help panel over the paused game, Escape steps back out of a panel.
    Frame collect(engine::Application& app);

    Screen screen() const { return screen_; }
    void show(Screen screen) { screen_ = screen; }
    bool paused() const { return screen_ != Screen::Game; }
    void setPaused(bool paused) {
        if (paused != this->paused()) screen_ = paused ? Screen::Paused : Screen::Game;
    }
    // The button Enter presses, or the text field it starts typing into; empty while
    // nothing has the focus.
    const engine::ObjectRef& focused() const { return focused_; }
    // The text field Enter asked to type into since the last call (the window then gives it
    // the keyboard; a script types with `edit`).
    engine::GameObject* takeEditRequest() {
        engine::GameObject* o = editRequest_.get();
        editRequest_ = {};
        return o;
    }

private:
    struct Held {
        std::string source;
        Control control;
        bool released = false;
    };
    void down(std::string source, std::optional<Control> control);
    void up(const std::string& source);
    void toGame(engine::Application& app, Control control);
    void moveFocus(const engine::Scene& scene, int step);

    KeyMap keys_;
    KeyMap pad_;
    std::vector<Held> held_;
    std::vector<Control> pressed_;
    std::optional<Control> stickControl_;
    bool alt_ = false;
    bool shift_ = false;
    Screen screen_ = Screen::Game;
    engine::ObjectRef focused_;
    engine::ObjectRef editRequest_;
};

// The buttons the interface shows, in creation order: active, enabled, laid out.
std::vector<engine::Button*> shownButtons(const engine::Scene& scene);
// What the focus walks: the shown buttons and text fields, in creation order.
std::vector<engine::GameObject*> focusable(const engine::Scene& scene);
bool isPad(Control control);
bool isDesktopControl(Control control);

}  // namespace frontend
