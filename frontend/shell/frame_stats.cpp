/*
 * Turns clock readings handed in by the caller into costs per frame. Each reading is subtracted
 * from the one before, so start() must come first to set the baseline, and a frame told to neither
 * frame() nor skipped() has its time charged to the next one. Frames past the warm-up go into a
 * running total and a bounded queue; report() prints both through the same averages. The static
 * readers at the end keep no state and ask the system's clocks and /proc.
 */
#include "frontend/shell/frame_stats.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>

#include <unistd.h>

namespace frontend {

namespace {
// Zero frames give 0 instead of a division by zero, so a report made during the warm-up still
// prints numbers.
double perFrame(double total, uint64_t frames) { return frames ? total / static_cast<double>(frames) : 0.0; }

// A "VmRSS:   1234 kB" line of /proc/self/status, in megabytes.
double statusMegabytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The colon must follow the key directly, so a longer name that merely begins with it does
        // not match; the size test keeps that index inside the line.
        if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':') continue;
        std::istringstream in(line.substr(key.size() + 1));
        double kilobytes = 0.0;
        in >> kilobytes;
        return kilobytes / 1024.0;
    }
    return 0.0;
}
}  // namespace

// Total frames over total time, not a mean of rates: frames of 10 ms and 30 ms give 2 / 0.04 = 50.
double FrameStats::Span::framesPerSecond() const {
    return wallSeconds > 0.0 ? static_cast<double>(frames) / wallSeconds : 0.0;
}
double FrameStats::Span::wallMsPerFrame() const { return perFrame(wallSeconds, frames) * 1000.0; }
double FrameStats::Span::cpuMsPerFrame() const { return perFrame(cpuSeconds, frames) * 1000.0; }
double FrameStats::Span::coresBusy() const { return wallSeconds > 0.0 ? cpuSeconds / wallSeconds : 0.0; }
double FrameStats::Span::stepMsPerFrame() const { return perFrame(side.stepSeconds, frames) * 1000.0; }
double FrameStats::Span::prepareMsPerFrame() const { return perFrame(side.prepareSeconds, frames) * 1000.0; }
double FrameStats::Span::drawCallsPerFrame() const { return perFrame(static_cast<double>(drawn.calls), frames); }
double FrameStats::Span::drawCallsBesideTheSeaPerFrame() const {
    return perFrame(static_cast<double>(drawn.calls - drawn.seaCalls), frames);
}
double FrameStats::Span::trianglesPerFrame() const { return perFrame(static_cast<double>(drawn.triangles), frames); }

// firstShown_ is left alone, since it belongs to the process and not to one run.
void FrameStats::start(double wallSeconds, double cpuSeconds) {
    seen_ = 0;
    whole_ = {};
    recent_.clear();
    wallLast_ = wallSeconds;
    cpuLast_ = cpuSeconds;
}

void FrameStats::frame(double wallSeconds, double cpuSeconds, const DrawTally& drawn) {
    frame(wallSeconds, cpuSeconds, drawn, CpuSide{});
}

void FrameStats::frame(double wallSeconds, double cpuSeconds, const DrawTally& drawn, const CpuSide& side) {
    const Sample s{wallSeconds - wallLast_, cpuSeconds - cpuLast_, drawn, side};
    // The baseline moves before the warm-up check; otherwise the first counted frame would carry
    // the whole warm-up's time.
    wallLast_ = wallSeconds;
    cpuLast_ = cpuSeconds;
    // With a warm-up of 10, frames 1 to 10 stop here and the 11th is the first counted.
    if (++seen_ <= warmUp_) return;
    whole_.frames += 1;
    whole_.wallSeconds += s.wall;
    whole_.cpuSeconds += s.cpu;
    whole_.slowestSeconds = std::max(whole_.slowestSeconds, s.wall);
    whole_.drawn += s.drawn;
    whole_.side.stepSeconds += s.side.stepSeconds;
    whole_.side.prepareSeconds += s.side.prepareSeconds;
    recent_.push_back(s);
    // One sample came in, so dropping one is enough to hold the limit.
    if (recent_.size() > recentFrames_) recent_.pop_front();
}

// With the last reading at 5.0, a skip at 5.2 and a frame at 5.3, that frame counts 0.1 s.
void FrameStats::skipped(double wallSeconds, double cpuSeconds) {
    wallLast_ = wallSeconds;
    cpuLast_ = cpuSeconds;
}

void FrameStats::shown(double processAgeSeconds) {
    if (firstShown_ < 0.0) firstShown_ = processAgeSeconds;
}

// Added up afresh because a maximum cannot be taken back when its sample leaves the queue.
FrameStats::Span FrameStats::recent() const {
    Span span;
    for (const Sample& s : recent_) {
        span.frames += 1;
        span.wallSeconds += s.wall;
        span.cpuSeconds += s.cpu;
        span.slowestSeconds = std::max(span.slowestSeconds, s.wall);
        span.drawn += s.drawn;
        span.side.stepSeconds += s.side.stepSeconds;
        span.side.prepareSeconds += s.side.prepareSeconds;
    }
    return span;
}

void FrameStats::report(std::ostream& out) const {
    // Fixed notation and precision stick to a stream, so the caller's are put back at the end.
    const auto flags = out.flags();
    const auto precision = out.precision();
    auto line = [&out](const char* what, const Span& s) {
        out << std::fixed << std::setprecision(1) << "stats: " << what << " frames=" << s.frames
            << " fps=" << s.framesPerSecond() << std::setprecision(2) << " frame_ms=" << s.wallMsPerFrame()
            << " slowest_ms=" << s.slowestSeconds * 1000.0 << " cpu_ms=" << s.cpuMsPerFrame()
            << " cores=" << s.coresBusy() << std::setprecision(0) << " draws=" << s.drawCallsPerFrame()
            << " triangles=" << s.trianglesPerFrame() << std::setprecision(2) << " step_ms=" << s.stepMsPerFrame()
            << " prepare_ms=" << s.prepareMsPerFrame() << " cpu_side_ms=" << s.stepMsPerFrame() + s.prepareMsPerFrame()
            << "\n";
    };
    line("run", whole_);
    line("recent", recent());
    out << std::setprecision(0) << "stats: start first_frame_ms=" << std::max(firstShown_, 0.0) * 1000.0
        << std::setprecision(1) << " rss_mb=" << residentMegabytes() << " peak_rss_mb=" << peakResidentMegabytes()
        << "\n";
    out.flags(flags);
    out.precision(precision);
}

double FrameStats::processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double FrameStats::threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double FrameStats::wallClockSeconds() {
    // The steady clock never steps back, but its epoch is arbitrary: only differences between
    // readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double FrameStats::processAgeSeconds() {
    // Field 22 of /proc/self/stat is the start in clock ticks since boot; the command's
    // name (field 2) is in parentheses and may hold spaces, so counting starts after it.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The last parenthesis is sought because the command's name may contain one itself.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    // Skips the parenthesis and the space after it, so the first word read is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::stoull(field);
    timespec now{};
    // This clock includes time spent suspended, as the kernel's start tick does.
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double nowSeconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // At 100 ticks a second, a start of 12345 ticks and a clock at 125.0 give 1.55 s.
    return std::max(0.0, nowSeconds - static_cast<double>(startTicks) / ticks);
}

double FrameStats::residentMegabytes() { return statusMegabytes("VmRSS"); }
double FrameStats::peakResidentMegabytes() { return statusMegabytes("VmHWM"); }

}  // namespace frontend
