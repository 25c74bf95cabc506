#pragma once
#include <SDL.h>

#include <string>
#include <vector>

namespace frontend {

class ControlRouter;

// Hands the window's keyboard and gamepad events to a ControlRouter by name: keys by SDL's
// key name in lower case, gamepad buttons by SDL's game controller names, the left stick as
// a lean. Gamepads are opened as they are plugged in and closed as they go.
class DeviceFeed {
public:
    DeviceFeed();
    ~DeviceFeed();
    DeviceFeed(const DeviceFeed&) = delete;
    DeviceFeed& operator=(const DeviceFeed&) = delete;

    // `typing`: a text field has the keyboard, so keys are its own and reach no control.
    void handle(const SDL_Event& event, ControlRouter& router, bool typing);

    // The lower-case name a key event carries ("up", "w", "return", "left shift").
    static std::string keyName(SDL_Keycode key);

private:
    std::vector<SDL_GameController*> pads_;
    bool started_ = false;
    float stickX_ = 0.0f;
    float stickY_ = 0.0f;
};

}  // namespace frontend
