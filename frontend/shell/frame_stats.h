#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>

#include "frontend/base/draw_tally.h"

namespace frontend {

// Frame cost as the player's machine sees it, gathered over a run and told at its end:
// frames per second and wall time per frame, the CPU time the process spent per frame (over
// all its threads, so a software renderer's helpers count), and what each frame drew. The
// first frames compile shaders and fill buffers, so they are left out; the last few hundred
// are also told on their own, for a run that plays its way to the moment worth measuring.
class FrameStats {
public:
    // The main thread's own work in a frame, apart from drawing: the game's step and the
    // scene's preparation (what is in view, the batches, the interface), in CPU seconds.
    struct CpuSide {
        double stepSeconds = 0.0;
        double prepareSeconds = 0.0;
    };
    struct Span {
        uint64_t frames = 0;
        double wallSeconds = 0.0;
        double cpuSeconds = 0.0;
        CpuSide side;
        double slowestSeconds = 0.0;
        DrawTally drawn;

        double framesPerSecond() const;
        double wallMsPerFrame() const;
        double cpuMsPerFrame() const;
        double coresBusy() const;  // CPU time over wall time
        double stepMsPerFrame() const;
        double prepareMsPerFrame() const;
        double drawCallsPerFrame() const;
        double drawCallsBesideTheSeaPerFrame() const;  // what the scene's objects and the rest cost
        double trianglesPerFrame() const;
    };

    explicit FrameStats(uint64_t warmUpFrames = 10, std::size_t recentFrames = 300)
        : warmUp_(warmUpFrames), recentFrames_(recentFrames) {}

    // Marks the start of the run; the clocks are read in seconds.
    void start(double wallSeconds, double cpuSeconds);
    // One frame played and drawn; the clocks as read after it.
    void frame(double wallSeconds, double cpuSeconds, const DrawTally& drawn, const CpuSide& side);
    void frame(double wallSeconds, double cpuSeconds, const DrawTally& drawn);
    // One frame played but not drawn (a fast run leaves most out): its time counts nowhere,
    // so the figures stay those of drawing, and the warm-up waits for frames that draw.
    void skipped(double wallSeconds, double cpuSeconds);

    const Span& whole() const { return whole_; }
    Span recent() const;
    uint64_t framesSeen() const { return seen_; }

    // A frame went on show; the first one fixes how long the player waited for a picture.
    void shown(double processAgeSeconds);
    // Seconds from the process's start to its first frame on show; negative before that.
    double firstShownSeconds() const { return firstShown_; }

    // `name=value` pairs, the same keys every time, one line for the whole run after the
    // warm-up and one for the recent frames, for people and scripts alike, and one for the
    // start: the first frame's wait and the memory the process holds when the report is made.
    void report(std::ostream& out) const;

    static double processCpuSeconds();
    static double threadCpuSeconds();  // the calling thread's
    static double wallClockSeconds();
    // Seconds since the process was started (dynamic linking included), to the kernel's tick.
    static double processAgeSeconds();
    // Resident memory now and at its highest, in megabytes (0 where the system does not say).
    static double residentMegabytes();
    static double peakResidentMegabytes();

private:
    struct Sample {
        double wall;
        double cpu;
        DrawTally drawn;
        CpuSide side;
    };
    uint64_t warmUp_;
    std::size_t recentFrames_;
    uint64_t seen_ = 0;
    double firstShown_ = -1.0;
    double wallLast_ = 0.0;
    double cpuLast_ = 0.0;
    Span whole_;
    std::deque<Sample> recent_;
};

}  // namespace frontend
