#pragma once
#include <cstdint>
#include <string>

namespace valdora {

// What `valdora play` returns beyond success; level-data problems share `run`'s code.
enum DesktopExit {
    kDesktopDone = 0,
    kDesktopBadLevelData = 3,
    kDesktopNoWindow = 5,        // no display, no OpenGL 3.3, or a build without the front end
    kDesktopScreenshotFailed = 6,
};

// How the window draws, and whether its frame cost is told at exit.
struct WindowTuning {
    bool stats = false;     // print frames per second, CPU time, draw calls and triangles at exit
    int multisamples = -1;  // samples per pixel; -1 picks by renderer (none in software)
};

// Plays the game in a window, from `scene` (empty: the main menu, or the first ice level
// when there is no menu) until the window is closed or the game quits. `frames` > 0 stops
// after that many frames of 1/60 s each, so that a run is repeatable; `screenshot` names a
// PNG file for the last frame drawn.
int runDesktop(const std::string& scenesDir, const std::string& scene, const std::string& prefsPath,
               uint64_t frames = 0, const std::string& screenshot = "", const WindowTuning& tuning = {});

}  // namespace valdora
