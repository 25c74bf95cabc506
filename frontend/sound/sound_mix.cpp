#include "frontend/sound/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace frontend {

PeakEnvelope::PeakEnvelope(const std::vector<float>& samples, int sampleRate) {
    const auto block =
        std::max<std::size_t>(1, static_cast<std::size_t>(blockSeconds_ * static_cast<float>(sampleRate)));
    blocks_.assign((samples.size() + block - 1) / block, 0.0f);
    for (std::size_t i = 0; i < samples.size(); ++i)
        blocks_[i / block] = std::max(blocks_[i / block], std::abs(samples[i]));
    length_ = static_cast<float>(samples.size()) / static_cast<float>(sampleRate);
}

float PeakEnvelope::ahead(float seconds, float span) const {
    if (blocks_.empty() || seconds >= length_ || seconds + span < 0.0f) return 0.0f;
    const auto first = static_cast<std::size_t>(std::max(0.0f, seconds) / blockSeconds_);
    const auto last = std::min(blocks_.size() - 1, static_cast<std::size_t>((seconds + span) / blockSeconds_));
    float p = 0.0f;
    for (std::size_t b = first; b <= last && b < blocks_.size(); ++b) p = std::max(p, blocks_[b]);
    return p;
}

float distanceGain(float distance, float reference, float maxDistance) {
    if (reference <= 0.0f) return 1.0f;
    const float d = std::clamp(distance, reference, std::max(reference, maxDistance));
    return reference / d;
}

float MixBus::combined(const std::vector<float>& peaks) {
    constexpr float kNorm = 1.2f;
    float sum = 0.0f;
    for (float p : peaks)
        if (p > 0.0f) sum += std::pow(p, kNorm);
    return std::pow(sum, 1.0f / kNorm);
}

float MixBus::update(const std::vector<float>& peaks, float dt) {
    const float heard = combined(peaks);
    const float target = heard > ceiling_ ? ceiling_ / heard : 1.0f;
    if (target < gain_)
        gain_ = target;
    else
        gain_ += (target - gain_) * (1.0f - std::exp(-std::max(dt, 0.0f) / recovery_));
    return gain_;
}

}  // namespace frontend
