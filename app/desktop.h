#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_codes.h"
#include "app/scripted_frames.h"
#include "app/timed_picture.h"

namespace valdora {

// What `valdora play` returns beyond success; the others share `run`'s codes.
enum DesktopExit {
    kDesktopDone = kDone,
    kDesktopBadCommandLine = kBadCommandLine,  // also a trace or replay file that cannot be made
    kDesktopBadLevelData = kBadLevelData,
    kDesktopBadReplay = 4,                 // a replay that is damaged, of another build, or went astray
    kDesktopNoWindow = 5,                  // no display, no OpenGL 3.3, or a build without the front end
    kDesktopOutputFailed = kOutputFailed,  // a picture, the trace or the replay could not be written completely
};

// How the window draws, and whether its frame cost is told at exit.
struct WindowTuning {
    bool stats = false;         // print frames per second, CPU time, draw calls and triangles at exit
    int multisamples = -1;      // samples per pixel; -1 picks by renderer (none in software)
    float renderScale = -1.0f;  // the 3D scene's share of the window's resolution; -1 picks by renderer
};

struct PlayOptions {
    std::string scenesDir;
    std::string scene;  // empty: the main menu, or the first ice level when there is no menu
    std::string prefsPath;
    uint64_t seed = 1;
    // A live game stops after this many frames of 1/60 s each (repeatable) or these many
    // seconds; 0 plays until the window closes or the game quits.
    uint64_t frames = 0;
    double seconds = 0.0;
    std::string screenshot;  // a PNG of the last frame drawn
    // An input script plays instead of the player, at its frame rate, as `run` plays it.
    std::optional<RunOptions> script;
    std::string inputPath;               // the script's file
    std::string replayPath;              // a recorded game plays instead of the player
    std::vector<TimedPicture> pictures;  // driven runs only
    int shrink = 1;                      // pictures this many times smaller than the window
    bool fast = false;                   // driven runs as fast as they draw, not at their own pace
    // Driven runs draw every frame from this many seconds of the runner's clock on, and
    // their stats count from there.
    std::optional<double> drawFrom;
    std::string tracePath;  // "-" for standard output
    std::string recordPath;
    // The player's settings file; empty: the user's own (see frontend::SettingsFile).
    std::string settingsPath;
    WindowTuning tuning;
    // The level designer's loop: reload on save (keeping the liner's place when asked), and
    // the overlay of what the physics sees shown from the start.
    bool watchLevels = false;
    bool keepPose = false;
    bool designerOverlay = false;
};

// Loads the window's module next to the executable and plays in it; without the module (a
// build without the front end, or one that cannot be loaded) says why and returns
// kDesktopNoWindow.
int runDesktop(const PlayOptions& options);
// The module's own entry: plays in a window.
int playInWindow(const PlayOptions& options);

}  // namespace valdora

// The module's entry by an unmangled name, for the loader.
extern "C" int valdora_play_in_window(const valdora::PlayOptions* options);

namespace valdora {}  // namespace valdora
