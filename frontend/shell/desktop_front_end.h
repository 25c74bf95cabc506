#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/base/draw_tally.h"
#include "frontend/base/look_data.h"
#include "frontend/base/ship_state.h"
#include "frontend/controls/player_settings.h"
#include "frontend/render/scene_renderer.h"
#include "frontend/shell/frame_driver.h"
#include "frontend/ui/designer_overlay.h"

namespace engine {
class Application;
}

namespace frontend {

class FrameStats;

// No window could be opened: no display, or no OpenGL 3.3.
class FrontEndError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FrontEndOptions {
    std::string title = "Valdora";
    int width = 1280;
    int height = 720;
    LookData looks;
    std::string clipDir;  // where clip files named in look data are found
    RendererOptions renderer;
    // Without a display SDL falls back to drawing off screen. That is refused for play,
    // where nobody would see the window, and welcome for a bounded screenshot run.
    bool offscreenOk = false;
    // Samples per pixel for smoothed edges: 0 or 1 off, 2 to 16 on; kAutoMultisamples picks
    // 4 on a real GPU and none on a software renderer, where they would cost most of a frame.
    int multisamples = kAutoMultisamples;
    static constexpr int kAutoMultisamples = -1;
    // The 3D scene's resolution as a share of the window's (0.25 to 1), the interface always
    // at full. kAutoRenderScale picks 1 on a real GPU; a software renderer gets at most
    // kSoftwarePixels for the scene (a whole 1280x720 window), so a larger window is drawn
    // a little softer rather than slower.
    float renderScale = kAutoRenderScale;
    static constexpr float kAutoRenderScale = -1.0f;
    static constexpr float kSoftwarePixels = 1280.0f * 720.0f;
    // The game will wait for the display between frames rather than draw flat out: a
    // software renderer then gets fewer threads, which it would keep spinning for nothing.
    bool paced = false;
    // The designer overlay shows from the start (F3 toggles it either way); `timeline` tells
    // it where the scene's timeline is.
    bool designerOverlay = false;
    TimelineReader timeline;
    // Where the window opens; unset: centred.
    std::optional<int> x, y;
    // The player's settings: keys, volumes, the interface's scale, fullscreen. Settings the
    // screen changes are handed to `saveSettings` (when set) as the player leaves it and when
    // the run ends, with the window's size, place and fullscreen then.
    PlayerSettings settings;
    std::function<void(const PlayerSettings&)> saveSettings;
    // The scene that shows a Settings button of the desktop's own (the main menu).
    std::string menuScene;
};

struct RunLimits {
    uint64_t frames = 0;            // 0: until the window closes or the game quits
    double fixedDelta = 0.0;        // seconds per frame; 0 measures the device's clock
    bool captureLast = false;       // keep the pixels of the last frame played (see lastFrame)
    FrameStats* stats = nullptr;    // when set, gains every frame played
    double seconds = 0.0;           // > 0: until this many seconds of frame time were played
    FrameDriver* driver = nullptr;  // plays instead of the player (fixedDelta is then unused)
    // Called before each frame is played, with nothing of the frame begun (a reload of the
    // level data may replace the scene there).
    std::function<void()> betweenFrames;
};

// RGBA pixels, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Writes a PNG; false when the file cannot be written.
bool savePng(const std::string& path, const Pixels& pixels);

// The game in a window: SDL for the window and the pointer, OpenGL 3.3 for the scene, ImGui
// for the on-screen interface, OpenAL for sound. It hooks itself into the Application —
// input before each frame, UI events in the frame's UI phase, drawing and sound after it —
// and unhooks when it goes. The engine never calls it; it only reads the scene.
class DesktopFrontEnd {
public:
    // Throws FrontEndError when no window with OpenGL 3.3 can be opened.
    DesktopFrontEnd(engine::Application& app, FrontEndOptions options);
    ~DesktopFrontEnd();
    DesktopFrontEnd(const DesktopFrontEnd&) = delete;
    DesktopFrontEnd& operator=(const DesktopFrontEnd&) = delete;

    // Plays frames until the window is closed, the game quits or the limit is reached;
    // returns the number of frames played.
    uint64_t run(const RunLimits& limits);

    const Pixels& lastFrame() const { return captured_; }
    bool soundOn() const;
    // The window's drawable size in pixels.
    engine::Vec2 drawableSize() const;
    // The GL driver's name for the renderer, and the samples per pixel the window got.
    const std::string& rendererName() const;
    int multisamples() const;
    // The share of the window's resolution the 3D scene was last drawn at, the lowest it was
    // drawn at in a game played at the display's pace, and how often that game changed it.
    float renderScale() const;
    float lowestRenderScale() const;
    int renderScaleChanges() const;
    // The game stands paused (P, the gamepad's Start, the window losing the keyboard, or a
    // driven run's own pause): its frames are not played, its sounds hold, a panel shows.
    bool paused() const;
    bool fullscreen() const;

    // Shows why saved level data did not load, until called with an empty text.
    void showProblem(std::string problem);
    // The asset catalogue was read anew: meshes and materials are built again from it.
    void forgetLooks();
    bool designerOverlayShown() const;

private:
    struct Impl;
    // What becomes of the frame being played: decided by run() before the game plays it,
    // carried out by drawFrame() after. Outside a run every frame is drawn and none is kept.
    enum class FramePlan {
        Skip,            // not drawn; the frame drawn before stays on show
        Draw,            // drawn and put on show
        DrawKeepOnQuit,  // drawn, and its pixels kept should the game quit in it
        DrawKeep,        // drawn and its pixels kept
    };
    // After each game frame: what it sounds like, then its picture.
    void afterGameFrame();
    void afterGameFrameWork();
    void drawFrame(const std::optional<ShipState>& ship);
    // The pause and help panels over the game, inside the interface's ImGui frame.
    void drawPanels();
    // Between frames: the desktop's own controls and the pause they may have changed.
    void handleDesktopControls(const std::vector<Control>& desktop);
    void setFullscreen(bool on);
    // The steering hint shows in a level with pads until the player's first input there.
    bool hintShowing() const;
    void dismissHint();
    // The key or button the settings screen waited for; Escape keeps the old one.
    void remapTo(const std::string& name);
    // The settings' sound levels and render scale take effect.
    void applySettings();
    // The settings as they now stand (keys, window) go to be saved.
    void keepSettings();
    // Puts the frame drawn last on show, if it is not yet.
    void showDrawnFrame();
    void capture();
    // Whether this frame is kept as a picture, so it must show this frame's scene.
    bool pictureWanted() const;

    engine::Application& app_;
    std::unique_ptr<Impl> impl_;
    FramePlan plan_ = FramePlan::Draw;
    FrameDriver* driver_ = nullptr;  // of the run being played
    // The frame drawn last is flushed but not yet on show: the swap waits for the next
    // frame's drawing, so the driver finishes its pixels meanwhile. Not part of the plan, as
    // it outlives the frame that was planned.
    bool drawnNotShown_ = false;
    Pixels captured_;
    DrawTally drawn_;  // by the last frame
    FrameStats* stats_ = nullptr;
    // This frame's CPU time on the main thread in the front end's after-frame work, and in
    // preparing the scene and the interface.
    double frontEndCpu_ = 0.0;
    double prepareCpu_ = 0.0;  // the running run's, told when a frame goes on show
};

}  // namespace frontend
