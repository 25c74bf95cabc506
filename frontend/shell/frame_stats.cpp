#include "frontend/shell/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>

namespace frontend {

namespace {
double perFrame(double total, uint64_t frames) { return frames ? total / static_cast<double>(frames) : 0.0; }
}  // namespace

double FrameStats::Span::framesPerSecond() const {
    return wallSeconds > 0.0 ? static_cast<double>(frames) / wallSeconds : 0.0;
}
double FrameStats::Span::wallMsPerFrame() const { return perFrame(wallSeconds, frames) * 1000.0; }
double FrameStats::Span::cpuMsPerFrame() const { return perFrame(cpuSeconds, frames) * 1000.0; }
double FrameStats::Span::coresBusy() const { return wallSeconds > 0.0 ? cpuSeconds / wallSeconds : 0.0; }
double FrameStats::Span::drawCallsPerFrame() const { return perFrame(static_cast<double>(drawn.calls), frames); }
double FrameStats::Span::trianglesPerFrame() const { return perFrame(static_cast<double>(drawn.triangles), frames); }

void FrameStats::start(double wallSeconds, double cpuSeconds) {
    seen_ = 0;
    whole_ = {};
    recent_.clear();
    wallLast_ = wallSeconds;
    cpuLast_ = cpuSeconds;
}

void FrameStats::frame(double wallSeconds, double cpuSeconds, const DrawTally& drawn) {
    const Sample s{wallSeconds - wallLast_, cpuSeconds - cpuLast_, drawn};
    wallLast_ = wallSeconds;
    cpuLast_ = cpuSeconds;
    if (++seen_ <= warmUp_) return;
    whole_.frames += 1;
    whole_.wallSeconds += s.wall;
    whole_.cpuSeconds += s.cpu;
    whole_.slowestSeconds = std::max(whole_.slowestSeconds, s.wall);
    whole_.drawn += s.drawn;
    recent_.push_back(s);
    if (recent_.size() > recentFrames_) recent_.pop_front();
}

void FrameStats::skipped(double wallSeconds, double cpuSeconds) {
    wallLast_ = wallSeconds;
    cpuLast_ = cpuSeconds;
}

FrameStats::Span FrameStats::recent() const {
    Span span;
    for (const Sample& s : recent_) {
        span.frames += 1;
        span.wallSeconds += s.wall;
        span.cpuSeconds += s.cpu;
        span.slowestSeconds = std::max(span.slowestSeconds, s.wall);
        span.drawn += s.drawn;
    }
    return span;
}

void FrameStats::report(std::ostream& out) const {
    const auto flags = out.flags();
    const auto precision = out.precision();
    auto line = [&out](const char* what, const Span& s) {
        out << std::fixed << std::setprecision(1) << "stats: " << what << " frames=" << s.frames
            << " fps=" << s.framesPerSecond() << std::setprecision(2) << " frame_ms=" << s.wallMsPerFrame()
            << " slowest_ms=" << s.slowestSeconds * 1000.0 << " cpu_ms=" << s.cpuMsPerFrame()
            << " cores=" << s.coresBusy() << std::setprecision(0) << " draws=" << s.drawCallsPerFrame()
            << " triangles=" << s.trianglesPerFrame() << "\n";
    };
    line("run", whole_);
    line("recent", recent());
    out.flags(flags);
    out.precision(precision);
}

double FrameStats::processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double FrameStats::wallClockSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace frontend
