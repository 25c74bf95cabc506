#include "engine/world/sequence_runner.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Game time is a sum of frame deltas and waits are 32-bit floats from scripts and level
// data; a wait meant to land exactly on a frame boundary must slip neither for rounding in
// that sum nor for the float's own rounding (up to half a float step, 6e-8 of the value).
constexpr double kTimeEpsilon = 1e-7;
double slack(double seconds) { return kTimeEpsilon + std::abs(seconds) * 1e-7; }
}  // namespace

SequenceRunner::~SequenceRunner() { endAll(); }

void SequenceRunner::start(Script& owner, Sequence sequence, uint64_t frame, double now) {
    Sequence::Handle h = sequence.release();
    if (!h) return;
    entries_.push_back(Entry{&owner, h, frame, now, false});
    step(entries_.size() - 1, frame, now);
    if (depth_ == 0) compact();
}

void SequenceRunner::step(std::size_t index, uint64_t frame, double now) {
    Sequence::Handle h = entries_[index].handle;
    ++depth_;
    h.resume();
    --depth_;
    // The vector may have grown while the step ran; index still names the same entry
    // because entries are only removed when no step is running.
    Entry& e = entries_[index];
    e.stepFrame = frame;
    e.stepTime = now;
    if (h.done()) e.ended = true;
}

void SequenceRunner::resumeDue(uint64_t frame, double now) {
    // Sequences started during this pass have already run their first step this frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.ended || e.stepFrame >= frame) continue;
        const double wait = e.handle.promise().waitSeconds;
        if (now - e.stepTime + slack(wait) < wait) continue;
        step(i, frame, now);
    }
    if (depth_ == 0) compact();
}

void SequenceRunner::endOwnedBy(const Script& owner) {
    for (Entry& e : entries_)
        if (e.owner == &owner) e.ended = true;
    if (depth_ == 0) compact();
}

void SequenceRunner::endAll() {
    for (Entry& e : entries_) e.ended = true;
    if (depth_ == 0) compact();
}

std::size_t SequenceRunner::running() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; }));
}

void SequenceRunner::compact() {
    auto keep = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.ended; });
    for (auto it = keep; it != entries_.end(); ++it) it->handle.destroy();
    entries_.erase(keep, entries_.end());
}

}  // namespace engine
