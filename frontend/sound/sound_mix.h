#pragma once
#include <cstddef>
#include <vector>

namespace frontend {

// How loud a clip gets from one moment on: its peak in blocks of 50 ms, so the mix can
// tell what a playing voice is about to add without looking at every sample.
class PeakEnvelope {
public:
    PeakEnvelope() = default;
    PeakEnvelope(const std::vector<float>& samples, int sampleRate);
    // Measured a stretch at a time (`append`), for a clip never held whole.
    explicit PeakEnvelope(int sampleRate);
    void append(const float* samples, std::size_t count);
    // Every peak times `gain` (> 0), as if measured on the clip turned up by it.
    void scale(float gain);
    // The highest peak from `seconds` into the clip over the next `span` seconds.
    float ahead(float seconds, float span) const;
    float length() const { return length_; }

private:
    std::vector<float> blocks_;
    float blockSeconds_ = 0.05f;
    float length_ = 0.0f;
    int sampleRate_ = 0;
    std::size_t block_ = 1;
    std::size_t samples_ = 0;
};

// OpenAL's inverse-distance-clamped model with a roll-off of 1: full strength within
// `reference` metres, then falling as reference / distance, no further beyond `maxDistance`.
float distanceGain(float distance, float reference, float maxDistance);

// The master level of everything playing. When the voices heard at once could add up past
// the ceiling, all of them are turned down together at once, so nothing clips and the
// balance between them stays; the level comes back slowly as they end.
//
// The peaks of separate sounds seldom fall in the same instant, so they are combined as a
// 1.2-norm rather than summed outright: plain sums turned the sinking's break down by 12 dB
// while its mix stayed far below full scale; this norm keeps the same stretch under full
// scale (checked in the tests), and OpenAL Soft's output limiter catches what is left.
class MixBus {
public:
    explicit MixBus(float ceiling = 0.9f, float recoverySeconds = 1.5f)
        : ceiling_(ceiling), recovery_(recoverySeconds) {}
    // `peaks`: the peak of every voice as the listener will hear it next, after its own
    // gain and the distance. Returns the master gain to apply.
    float update(const std::vector<float>& peaks, float dt);
    float gain() const { return gain_; }
    // The peaks combined as the bus weighs them.
    static float combined(const std::vector<float>& peaks);

private:
    float ceiling_;
    float recovery_;
    float gain_ = 1.0f;
};

}  // namespace frontend
