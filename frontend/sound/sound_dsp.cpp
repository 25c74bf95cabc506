/*
 * Works out filter coefficients, note frequencies and struck partials. Retuning a filter replaces
 * its coefficients and leaves its running state alone, so it can be done between two samples of
 * one sound. addPartial adds to what the buffer already holds, so several calls build up one
 * sound.
 */
#include "frontend/sound/sound_dsp.h"

#include <algorithm>
#include <cmath>

namespace frontend::synth {

// At 44100 Hz a cutoff of 1000 Hz gives a step of about 0.133 towards the input per sample; a
// cutoff of 0 or less gives 0, which freezes the output.
void OnePole::setCutoff(float cutoffHz, float rate) {
    a_ = std::clamp(1.0f - std::exp(-kTwoPi * cutoffHz / rate), 0.0f, 1.0f);
}

void Biquad::set(float hz, float q, float rate) {
    // Staying below half the sample rate keeps sin(w) above zero, and the floor on q below
    // prevents a division by zero.
    const float w = kTwoPi * std::clamp(hz, 10.0f, rate * 0.45f) / rate;
    const float alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
    const float c = std::cos(w);
    const float a0 = 1.0f + alpha;
    switch (kind_) {
    case Kind::LowPass:
        b0_ = (1.0f - c) * 0.5f;
        b1_ = 1.0f - c;
        b2_ = b0_;
        break;
    case Kind::HighPass:
        b0_ = (1.0f + c) * 0.5f;
        b1_ = -(1.0f + c);
        b2_ = b0_;
        break;
    case Kind::BandPass:  // peak gain 1 at the centre
        b0_ = alpha;
        b1_ = 0.0f;
        b2_ = -alpha;
        break;
    }
    // Dividing by a0 here lets the per-sample filter leave it out.
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2.0f * c / a0;
    a2_ = (1.0f - alpha) / a0;
}

// Note 69 is 440 Hz and each 12 notes double it, so 81 gives 880 Hz.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void addPartial(std::vector<float>& out, int rate, float at, float hz, float amplitude, float tau) {
    const auto first = static_cast<std::size_t>(std::max(0.0f, at * static_cast<float>(rate)));
    // A start beyond the buffer makes length smaller than first, and the loop adds nothing.
    const std::size_t length =
        std::min(out.size(), first + static_cast<std::size_t>(tau * 5.0f * static_cast<float>(rate)));  // -43 dB
    // Rotating a phasor instead of calling sin per sample; a 2 ms rise keeps the strike from clicking.
    const float w = kTwoPi * hz / static_cast<float>(rate);
    const float cw = std::cos(w), sw = std::sin(w);
    const float damp = std::exp(-1.0f / (tau * static_cast<float>(rate)));
    const float attack = 0.002f * static_cast<float>(rate);
    float re = 1.0f, im = 0.0f, env = amplitude;
    // At 44100 Hz attack is 88.2, so 89 samples are ramped, the last by 88 / 88.2.
    const std::size_t rampEnd = std::min(length, first + static_cast<std::size_t>(attack) + 1);
    for (std::size_t i = first; i < length; ++i) {
        out[i] += im * (i < rampEnd ? env * std::min(1.0f, static_cast<float>(i - first) / attack) : env);
        const float r = re * cw - im * sw;
        im = re * sw + im * cw;
        re = r;
        env *= damp;
        if ((i & 1023u) == 0) {  // float rounding would otherwise grow or shrink the phasor
            const float m = 1.0f / std::sqrt(re * re + im * im);
            re *= m;
            im *= m;
        }
    }
}

}  // namespace frontend::synth
