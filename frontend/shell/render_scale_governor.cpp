/*
 * Turns a stream of frame times into a render scale. Each call to frame() records whether the gap
 * since the previous call was late, drops samples older than the longest wait, then takes at most
 * one step down or up. Either step restarts the settling time that both decisions depend on.
 */
#include "frontend/shell/render_scale_governor.h"

#include <algorithm>

namespace frontend {

RenderScaleGovernor::RenderScaleGovernor(float ceiling, float floor, double frameSeconds)
    : ceiling_(ceiling),
      floor_(std::min(floor, ceiling)),
      frame_(frameSeconds),
      scale_(ceiling),
      lowest_(ceiling),
      raiseWait_(kCalmSeconds) {}

double RenderScaleGovernor::lateShare(double since) const {
    int all = 0, late = 0;
    for (const Sample& s : samples_)
        if (s.at >= since) {
            ++all;
            late += s.late ? 1 : 0;
        }
    return all ? static_cast<double>(late) / all : 0.0;
}

float RenderScaleGovernor::frame(double now) {
    // The first call has no earlier frame to measure a gap from, so it only starts the clock.
    if (last_ < 0.0) {
        last_ = settledSince_ = now;
        return scale_;
    }
    // At 1/60 s a frame, a gap counts as late above 1.25 / 60 s, about 20.8 ms.
    samples_.push_back({now, now - last_ > frame_ * kLateFactor});
    last_ = now;
    while (!samples_.empty() && samples_.front().at < now - kLongestWait) samples_.pop_front();
    // Judged only on frames drawn at the present scale, over a whole window.
    const double window = std::max(now - kWindowSeconds, settledSince_);
    if (scale_ > floor_ && now - settledSince_ >= kWindowSeconds && lateShare(window) > kLateShare) {
        // Stepping down soon after a step up: that step was one too many, for twice as long.
        if (raisedAt_ >= 0.0 && now - raisedAt_ < kCalmSeconds * 2)
            raiseWait_ = std::min(raiseWait_ * 2.0, kLongestWait);
        scale_ = std::max(floor_, scale_ - kStep);
        lowest_ = std::min(lowest_, scale_);
        settledSince_ = now;
        // Forgetting the step up means a second step down in a row does not double the wait again.
        raisedAt_ = -1.0;
        ++changes_;
    } else if (scale_ < ceiling_ && now - settledSince_ >= raiseWait_ &&
               lateShare(now - raiseWait_) <= kCalmLateShare) {
        scale_ = std::min(ceiling_, scale_ + kStep);
        settledSince_ = raisedAt_ = now;
        ++changes_;
    }
    return scale_;
}

}  // namespace frontend
