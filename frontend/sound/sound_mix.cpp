/*
 * Predicts how loud the playing voices are about to be and derives one master gain from it.
 * PeakEnvelope reduces a clip to block peaks, distanceGain gives the factor for a voice's
 * distance, and MixBus folds the weighted peaks into a gain. That gain carries over from one
 * update to the next.
 */
#include "frontend/sound/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace frontend {

PeakEnvelope::PeakEnvelope(const std::vector<float>& samples, int sampleRate) : PeakEnvelope(sampleRate) {
    append(samples.data(), samples.size());
}

PeakEnvelope::PeakEnvelope(int sampleRate)
    : sampleRate_(sampleRate),
      block_(std::max<std::size_t>(1, static_cast<std::size_t>(blockSeconds_ * static_cast<float>(sampleRate)))) {}

void PeakEnvelope::append(const float* samples, std::size_t count) {
    // Rounding up keeps a part-filled last block, which the next append continues: with blocks of
    // 50, 120 samples take three, and 30 more still fit.
    blocks_.resize((samples_ + count + block_ - 1) / block_, 0.0f);
    for (std::size_t i = 0; i < count; ++i, ++samples_)
        blocks_[samples_ / block_] = std::max(blocks_[samples_ / block_], std::abs(samples[i]));
    length_ = static_cast<float>(samples_) / static_cast<float>(sampleRate_);
}

// Rounding keeps the order of what it multiplies, so the loudest sample of a block stays
// the loudest once turned up: the peaks come out as measuring the louder clip gives.
void PeakEnvelope::scale(float gain) {
    for (float& b : blocks_) b *= gain;
}

float PeakEnvelope::ahead(float seconds, float span) const {
    // Ruling out a window that ends before the clip keeps a negative number out of the unsigned
    // cast below.
    if (blocks_.empty() || seconds >= length_ || seconds + span < 0.0f) return 0.0f;
    const auto first = static_cast<std::size_t>(std::max(0.0f, seconds) / blockSeconds_);
    // Both end blocks count whole: 0.1 s from 0.12 s covers blocks 2 to 4.
    const auto last = std::min(blocks_.size() - 1, static_cast<std::size_t>((seconds + span) / blockSeconds_));
    float p = 0.0f;
    for (std::size_t b = first; b <= last && b < blocks_.size(); ++b) p = std::max(p, blocks_[b]);
    return p;
}

float distanceGain(float distance, float reference, float maxDistance) {
    if (reference <= 0.0f) return 1.0f;
    // The inner max keeps the clamp's bounds in order. With a reference of 20, a distance of 100
    // gives 0.2.
    const float d = std::clamp(distance, reference, std::max(reference, maxDistance));
    return reference / d;
}

float MixBus::combined(const std::vector<float>& peaks) {
    constexpr float kNorm = 1.2f;
    float sum = 0.0f;
    for (float p : peaks)
        if (p > 0.0f) sum += std::pow(p, kNorm);
    // Two peaks of 0.5 combine to about 0.89, not 1.0.
    return std::pow(sum, 1.0f / kNorm);
}

float MixBus::update(const std::vector<float>& peaks, float dt) {
    const float heard = combined(peaks);
    const float target = heard > ceiling_ ? ceiling_ / heard : 1.0f;
    // The gain drops in one step but recovers exponentially, closing about 63% of the gap in
    // recovery_ seconds.
    if (target < gain_)
        gain_ = target;
    else
        gain_ += (target - gain_) * (1.0f - std::exp(-std::max(dt, 0.0f) / recovery_));
    return gain_;
}

}  // namespace frontend
