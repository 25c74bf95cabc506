/*
 * Opens game controllers through SDL and turns key, button and stick events into calls on a
 * ControlRouter. The constructor opens the pads already present; after that, handle follows pads
 * that come and go, so it needs the device events as well as the input ones. The list of open pads
 * and the last stick position are the state kept between events.
 */
#include "frontend/ui/device_feed.h"

#include <algorithm>
#include <string>

#include "frontend/controls/control_router.h"

namespace frontend {

DeviceFeed::DeviceFeed() {
    // Without the subsystem a window still plays by keys and mouse.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* pad = SDL_GameControllerOpen(i)) pads_.push_back(pad);
}

// The pads are closed before the subsystem that owns them shuts down, and it is shut down only if
// it was started here.
DeviceFeed::~DeviceFeed() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string DeviceFeed::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // Only the letters A to Z change, so the bytes of a non-English key name pass through whole.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return name;
}

void DeviceFeed::handle(const SDL_Event& event, ControlRouter& router, bool typing) {
    switch (event.type) {
    case SDL_KEYDOWN:
        // Repeats are dropped, so a key held down counts as one press.
        if (!typing && !event.key.repeat) router.keyDown(keyName(event.key.keysym.sym));
        break;
    case SDL_KEYUP:
        // A key let go always reaches the router, so a field taking the keyboard mid-hold
        // cannot leave a pad held.
        router.keyUp(keyName(event.key.keysym.sym));
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (started_)
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                if (std::find(pads_.begin(), pads_.end(), pad) == pads_.end()) pads_.push_back(pad);
            }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // `which` is an instance id here but a device index in the added event, hence the
        // comparison through the joystick. Erasing invalidates the iterator, so the loop must stop
        // there. The lost pad sends no more button releases, so the router is told to let go.
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != event.cdevice.which) continue;
            SDL_GameControllerClose(*it);
            pads_.erase(it);
            router.releaseAll();
            break;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        if (!name) break;
        if (event.type == SDL_CONTROLLERBUTTONDOWN)
            router.padDown(name);
        else
            router.padUp(name);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // The axis runs from -32768 to 32767, so its lowest value would come out just past -1
        // without the clamp.
        const float value = std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stickX_ = value;
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stickY_ = -value;  // SDL counts down
        // An event carries one axis; the other keeps its last value, so the router gets the whole
        // lean.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            router.stick(stickX_, stickY_);
        break;
    }
    default:
        break;
    }
}

}  // namespace frontend
