#include "frontend/render/wake_trail.h"

#include <algorithm>
#include <cmath>

namespace frontend {

void WakeTrail::update(double now, glm::vec2 stern, float speed, float topSpeed, float beam) {
    if (!std::isfinite(stern.x) || !std::isfinite(stern.y) || !std::isfinite(speed)) return;
    // A new scene, a new ship or going back in time: the old trail belongs to something else.
    if (hasHead_ && (glm::distance(head_.at, stern) > settings_.jump || now < head_.time)) {
        points_.clear();
        hasHead_ = false;
    }
    // Even half speed churns the water white; the root keeps a slow ship's wake in view.
    const float strength = std::sqrt(std::clamp(std::abs(speed) / std::max(topSpeed, 0.1f), 0.0f, 1.0f));
    head_ = {stern, now, strength, beam};
    hasHead_ = true;
    if (points_.empty() || glm::distance(points_.back().at, stern) >= settings_.spacing) {
        points_.push_back(head_);
        if (points_.size() > settings_.maxPoints) points_.pop_front();
    }
    while (!points_.empty() && now - points_.front().time > settings_.lifetime) points_.pop_front();
}

std::vector<WakeSection> WakeTrail::sections(double now) const {
    std::vector<WakeSection> out;
    if (!hasHead_) return out;
    // Newest first: the stern, then the dropped points back along the path.
    std::vector<Point> path;
    path.reserve(points_.size() + 1);
    path.push_back(head_);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it)
        if (glm::distance(it->at, path.back().at) > 1e-3f) path.push_back(*it);
    if (path.size() < 2) return out;

    bool anyFoam = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const Point& p = path[i];
        const glm::vec2 along = i + 1 < path.size() ? p.at - path[i + 1].at : path[i - 1].at - p.at;
        const float length = glm::length(along);
        const glm::vec2 dir = length > 1e-4f ? along / length : glm::vec2(0.0f, 1.0f);
        const float age = static_cast<float>(now - p.time);
        const float life = std::clamp(1.0f - age / settings_.lifetime, 0.0f, 1.0f);
        WakeSection s{p.at, {-dir.y, dir.x}, 0.5f * p.beam + settings_.spread * age, p.strength * life};
        anyFoam = anyFoam || s.strength > 0.01f;
        out.push_back(s);
    }
    if (!anyFoam) out.clear();
    return out;
}

}  // namespace frontend
