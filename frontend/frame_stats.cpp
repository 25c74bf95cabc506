/*
 * Keeps the first and latest clock readings with running totals of frames and draws, and derives
 * the averages from them on request. Each frame() moves the latest readings forward and leaves the
 * first ones alone. The two clock functions at the end give the seconds that start() and frame()
 * take.
 */
#include "frontend/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>

namespace frontend {

void FrameStats::start(double wallSeconds, double cpuSeconds) {
    *this = FrameStats();
    started_ = true;
    wallStart_ = wallLast_ = wallSeconds;
    cpuStart_ = cpuLast_ = cpuSeconds;
}

void FrameStats::frame(double wallSeconds, double cpuSeconds, const DrawTally& drawn) {
    // Without a start() the first frame's own readings become the start, so it is counted but adds
    // no time.
    if (!started_) start(wallSeconds, cpuSeconds);
    slowest_ = std::max(slowest_, wallSeconds - wallLast_);
    wallLast_ = wallSeconds;
    cpuLast_ = cpuSeconds;
    ++frames_;
    drawn_ += drawn;
}

namespace {
double perFrame(double total, uint64_t frames) { return frames ? total / static_cast<double>(frames) : 0.0; }
}  // namespace

double FrameStats::framesPerSecond() const {
    const double wall = wallLast_ - wallStart_;
    return wall > 0.0 ? static_cast<double>(frames_) / wall : 0.0;
}
double FrameStats::wallMsPerFrame() const { return perFrame(wallLast_ - wallStart_, frames_) * 1000.0; }
double FrameStats::cpuMsPerFrame() const { return perFrame(cpuLast_ - cpuStart_, frames_) * 1000.0; }
double FrameStats::coresBusy() const {
    // With 3 s of CPU time over 2 s of wall time the result is 1.5; it passes 1 when threads run
    // at once.
    const double wall = wallLast_ - wallStart_;
    return wall > 0.0 ? (cpuLast_ - cpuStart_) / wall : 0.0;
}
double FrameStats::drawCallsPerFrame() const { return perFrame(static_cast<double>(drawn_.calls), frames_); }
double FrameStats::trianglesPerFrame() const { return perFrame(static_cast<double>(drawn_.triangles), frames_); }

void FrameStats::report(std::ostream& out) const {
    // std::fixed and the precision stay set on a stream, so the caller's are saved here and put
    // back after the line.
    const auto flags = out.flags();
    const auto precision = out.precision();
    out << std::fixed << std::setprecision(1) << "stats: frames=" << frames_ << " fps=" << framesPerSecond()
        << " frame_ms=" << std::setprecision(2) << wallMsPerFrame() << " slowest_ms=" << slowestFrameMs()
        << " cpu_ms=" << cpuMsPerFrame() << " cores=" << coresBusy() << std::setprecision(0)
        << " draws=" << drawCallsPerFrame() << " triangles=" << trianglesPerFrame() << "\n";
    out.flags(flags);
    out.precision(precision);
}

double FrameStats::processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double FrameStats::wallClockSeconds() {
    // The steady clock's zero point is arbitrary, so only the difference between two readings
    // means anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace frontend
