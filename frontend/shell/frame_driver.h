#pragma once
#include <optional>
#include <vector>

#include "frontend/controls/control_router.h"

namespace engine {
class GameObject;
}

namespace frontend {

struct Pixels;

// Plays the window's frames in place of the player: an input script or a replay feeds each
// frame's input and frame time, and may keep pictures of frames. While a driver plays, the
// window's own pointer, keys and on-screen clicks are not the game's.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;
    // Before each frame: feeds its input into the game and returns its frame time in
    // seconds; nullopt ends the run.
    virtual std::optional<double> beginFrame() = 0;
    // Whether the frame about to be played is wanted as a picture (see endFrame).
    virtual bool wantsPicture() const { return false; }
    // Whether the frame about to be played and every one after it is to be drawn, even in a
    // run that draws only now and then: what frames cost from a moment on is then measured
    // from the first such frame.
    virtual bool drawsEveryFrame() const { return false; }
    // After the frame was played and drawn; `picture` is that frame when it was wanted.
    virtual void endFrame(const Pixels& picture) = 0;
    // The button the driver's keys have focused, to be shown as the player's would be.
    virtual const engine::GameObject* focused() const { return nullptr; }
    // What the driver's keys show: a screen other than the game's is a paused frame, drawn
    // but not played.
    virtual Screen screen() const { return Screen::Game; }
    // The desktop's own controls (fullscreen, mute) its keys pressed for the coming frame.
    virtual std::vector<Control> desktopControls() const { return {}; }
    // Frames are shown at the pace of their frame times rather than as fast as they draw.
    virtual bool paced() const { return false; }
};

}  // namespace frontend
