#pragma once
#include <cstdint>
#include <ostream>

#include "frontend/draw_tally.h"

namespace frontend {

// Frame cost as the player's machine sees it, gathered over a whole run and told at its end:
// frames per second and wall time per frame, the CPU time the process spent per frame (over
// all its threads, so a software renderer's helpers count), and what each frame drew.
class FrameStats {
public:
    // Marks the start of the measured run: process CPU time is counted from here.
    void start(double wallSeconds, double cpuSeconds);
    // One frame played; `wallSeconds` and `cpuSeconds` are the clocks read after it.
    void frame(double wallSeconds, double cpuSeconds, const DrawTally& drawn);

    uint64_t frames() const { return frames_; }
    double framesPerSecond() const;
    double wallMsPerFrame() const;
    double cpuMsPerFrame() const;
    // CPU time over wall time: how many cores the run kept busy.
    double coresBusy() const;
    double drawCallsPerFrame() const;
    double trianglesPerFrame() const;
    double slowestFrameMs() const { return slowest_ * 1000.0; }

    // One line of `name=value` pairs, the same keys every time, for people and scripts.
    void report(std::ostream& out) const;

    // Process CPU time in seconds (all threads) and a monotonic wall clock in seconds.
    static double processCpuSeconds();
    static double wallClockSeconds();

private:
    bool started_ = false;
    double wallStart_ = 0.0;
    double cpuStart_ = 0.0;
    double wallLast_ = 0.0;
    double cpuLast_ = 0.0;
    double slowest_ = 0.0;
    uint64_t frames_ = 0;
    DrawTally drawn_;
};

}  // namespace frontend
