#pragma once
// Small building blocks of the synthesised sounds: deterministic noise, filters and
// envelopes. Plain arithmetic on floats, so clips can be rendered and measured without a
// sound device.
#include <cmath>
#include <cstdint>
#include <vector>

namespace frontend::synth {

constexpr float kTwoPi = 6.28318530718f;

// xorshift32: the same seed gives the same sound on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float white() { return static_cast<float>(next() >> 8) * (2.0f / 16777216.0f) - 1.0f; }  // -1..1
    float uniform(float lo, float hi) { return lo + (hi - lo) * (static_cast<float>(next() >> 8) / 16777216.0f); }

private:
    uint32_t state_;
};

// A one-pole low-pass: cheap smoothing of noise and of control curves.
class OnePole {
public:
    OnePole(float cutoffHz, float rate) { setCutoff(cutoffHz, rate); }
    void setCutoff(float cutoffHz, float rate);
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

// A second-order filter (the usual cookbook forms); a band-pass with a high Q rings at
// its centre, which gives noise a pitch.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass };
    Biquad(Kind kind, float hz, float q, float rate) : kind_(kind) { set(hz, q, rate); }
    void set(float hz, float q, float rate);
    float operator()(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    Kind kind_;
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

inline float smoothStep(float x) {
    x = x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
    return x * x * (3.0f - 2.0f * x);
}
// 0 before `start`, rising over `attack` seconds with a smooth curve, then 1.
inline float rise(float t, float start, float attack) {
    if (t < start) return 0.0f;
    return attack <= 0.0f ? 1.0f : smoothStep((t - start) / attack);
}
// 1 until `end - release`, then falling smoothly to 0 at `end`.
inline float fall(float t, float end, float release) {
    if (t >= end) return 0.0f;
    return release <= 0.0f ? 1.0f : smoothStep((end - t) / release);
}
// A struck decay: 0 before `start`, then exp(-(t - start) / tau).
inline float decay(float t, float start, float tau) { return t < start ? 0.0f : std::exp(-(t - start) / tau); }

float midiToHz(float note);

// Adds a decaying sine (a struck partial) into `out` from sample `at`.
void addPartial(std::vector<float>& out, int rate, float at, float hz, float amplitude, float tau);

}  // namespace frontend::synth
