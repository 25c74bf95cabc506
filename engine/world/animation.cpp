/*
 * Plays keyframed positions and rotations onto the owning object. Coming live rewinds the clock
 * and applies the pose at time zero; each tick advances the clock and applies again. Both paths go
 * through sample(), which checks the keys first, so an unplayable clip leaves the placement
 * untouched. An additive clip also remembers its last pose, because it moves the object only by
 * the change since then.
 */
#include "engine/world/animation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

void Animation::describe(Fields& f) {
    f.field("times", times);
    f.field("positions", positions);
    f.field("rotations", rotations);
    f.field("loop", loop);
    f.field("additive", additive);
}

// Clearing sampled_ makes an additive clip's first apply() just record its pose; otherwise a
// restart would add the jump from the old pose back to the start.
void Animation::onLiveChanged(bool live) {
    if (!live) return;
    elapsed_ = 0.0;
    sampled_ = false;
    apply();
}

void Animation::tick(float dt) {
    elapsed_ += dt;
    apply();
}

bool Animation::playable() {
    std::string problem;
    if (times.empty()) {
        if (positions.empty() && rotations.empty()) return false;  // nothing to play, nothing wrong
        problem = "has keys but no \"times\"";
    } else if (!positions.empty() && positions.size() != times.size()) {
        problem = "has " + std::to_string(positions.size()) + " \"positions\" for " + std::to_string(times.size()) +
                  " \"times\"";
    } else if (!rotations.empty() && rotations.size() != times.size()) {
        problem = "has " + std::to_string(rotations.size()) + " \"rotations\" for " + std::to_string(times.size()) +
                  " \"times\"";
    } else {
        for (std::size_t i = 0; i < times.size(); ++i) {
            // sample() searches the times by bisection, which needs them sorted. Equal neighbours
            // are allowed and make the pose jump.
            if (!std::isfinite(times[i]) || (i > 0 && times[i] < times[i - 1])) {
                problem = "\"times\" must be finite and in ascending order (key " + std::to_string(i) + ")";
                break;
            }
        }
    }
    if (problem.empty()) return true;
    if (!reported_ && attached()) {
        reported_ = true;
        object().scene().app().warn("Animation on " + object().path() + " " + problem + "; it does not play");
    }
    return false;
}

bool Animation::sample(Vec3& position, Quat& rotation) {
    if (!attached() || !playable()) return false;
    const std::size_t n = times.size();
    double t = elapsed_;
    const double end = times.back();
    // With an end of 2, 5 seconds played gives 1, and exactly 2 gives 0. An end of zero is left
    // out because fmod by zero yields NaN.
    if (loop && end > 0.0) t = std::fmod(t, end);

    // The key pair around t; before the first key and after the last the end key holds.
    std::size_t hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    // For times 0, 1, 3 and t = 2, hi is 2 and lo is 1, so s becomes 0.5. From t = 3 on, hi is
    // clamped onto lo and s stays 0.
    std::size_t lo = hi == 0 ? 0 : hi - 1;
    hi = std::min(hi, n - 1);
    float s = 0.0f;
    if (hi != lo) {
        const double span = double(times[hi]) - double(times[lo]);
        s = span > 0.0 ? static_cast<float>((t - times[lo]) / span) : 1.0f;
    }
    if (!positions.empty()) position = positions[lo] + (positions[hi] - positions[lo]) * s;
    if (!rotations.empty()) rotation = eulerDegrees(rotations[lo] + (rotations[hi] - rotations[lo]) * s);
    return true;
}

void Animation::apply() {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (!sample(position, rotation)) return;
    GameObject& o = object();
    if (!additive) {
        if (!positions.empty()) o.setLocalPosition(position);
        if (!rotations.empty()) o.setLocalRotation(rotation);
        return;
    }
    // The first pose after a start has nothing to be compared with, so it is only stored. For a
    // channel without keys the pose keeps its default, so a clip with positions alone takes the
    // object's own rotation as the parent's.
    if (sampled_) {
        // The object's placement is that of an unseen parent (what everything else did)
        // carrying the clip's last placement; the parent stays, the clip moves on.
        const Quat parent = glm::normalize(o.localRotation() * glm::conjugate(lastRotation_));
        if (!positions.empty() && position != lastPosition_)
            o.setLocalPosition(o.localPosition() + parent * (position - lastPosition_));
        if (!rotations.empty() && rotation != lastRotation_) o.setLocalRotation(glm::normalize(parent * rotation));
    }
    // Stored even when nothing was written, so that the next change is measured from this pose;
    // when a loop wraps, that change takes the clip's motion back.
    lastPosition_ = position;
    lastRotation_ = rotation;
    sampled_ = true;
}

}  // namespace engine
