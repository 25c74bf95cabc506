#pragma once
#include <deque>

namespace frontend {

// Picks the scene's render scale for a paced window from how its frames keep time: when
// more than a fifth of the frames of the last two seconds came late (by a quarter of a
// display interval), the scale steps down; after some seconds in which hardly any came late
// it steps up again, towards the ceiling. A step up that soon has to step down again waits
// twice as long before it is tried once more, so a machine on the edge settles instead of
// swinging. Fed with clock readings, so it is deterministic for given frame times.
class RenderScaleGovernor {
public:
    static constexpr float kStep = 0.125f;
    static constexpr double kLateFactor = 1.25;
    static constexpr double kWindowSeconds = 2.0;
    static constexpr double kLateShare = 0.2;
    static constexpr double kCalmSeconds = 5.0;
    static constexpr double kCalmLateShare = 0.02;
    static constexpr double kLongestWait = 40.0;

    // `ceiling`: the scale drawn at when frames keep time; `floor`: the lowest it goes.
    RenderScaleGovernor(float ceiling, float floor, double frameSeconds = 1.0 / 60.0);

    // One paced frame put on show at `now` (seconds, any origin); returns the scale to draw at.
    float frame(double now);
    float scale() const { return scale_; }
    float ceiling() const { return ceiling_; }
    float lowest() const { return lowest_; }
    int changes() const { return changes_; }

private:
    struct Sample {
        double at;
        bool late;
    };
    double lateShare(double since) const;

    float ceiling_;
    float floor_;
    double frame_;
    float scale_;
    float lowest_;
    int changes_ = 0;
    double last_ = -1.0;
    double settledSince_ = 0.0;  // when the scale last changed, or the run began
    double raiseWait_;           // seconds of calm before a step up is tried
    double raisedAt_ = -1.0;     // when the last step up was taken
    std::deque<Sample> samples_;
};

}  // namespace frontend
