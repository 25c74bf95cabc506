#pragma once
#include <cstdint>

namespace engine {

// The engine's clock. Only the Application advances it: once per frame and once per fixed
// step, so every run with the same frame rate sees the same times.
struct GameTime {
    uint64_t frame = 0;        // frames played so far; the frame being played
    double now = 0.0;          // game seconds since the application started
    float frameDelta = 0.0f;   // game seconds of this frame
    float fixedDelta = 0.02f;  // game seconds per physics step (project setting)
    float timeScale = 1.0f;
    bool inFixedStep = false;

    float deltaTime() const { return inFixedStep ? fixedDelta : frameDelta; }
};

}  // namespace engine
