// The ship's own voices: horns, bells, the telegraph and the engines.
#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

float seconds(const std::vector<float>& out, int rate) {
    return static_cast<float>(out.size()) / static_cast<float>(rate);
}

// Struck metal: inharmonic partials, the high ones dying first.
void strike(std::vector<float>& out, int rate, float at, float hz, float ring, const float* ratios, const float* amps,
            std::size_t partials, Noise& noise) {
    for (std::size_t k = 0; k < partials; ++k) {
        const float f = hz * ratios[k] * (1.0f + 0.002f * noise.white());
        if (f > 0.45f * static_cast<float>(rate)) continue;
        addPartial(out, rate, at, f, amps[k], ring * std::pow(ratios[0] / ratios[k], 0.6f));
    }
    // The clapper's tick.
    Biquad tick(Biquad::Kind::BandPass, std::min(hz * 6.0f, 0.4f * static_cast<float>(rate)), 2.0f,
                static_cast<float>(rate));
    const auto first = static_cast<std::size_t>(at * static_cast<float>(rate));
    for (std::size_t i = first; i < std::min(out.size(), first + static_cast<std::size_t>(rate / 100)); ++i)
        out[i] +=
            0.3f * tick(noise.white()) * decay(static_cast<float>(i - first) / static_cast<float>(rate), 0.0f, 0.002f);
}

// The engines' drone: a firing beat over the shaft's harmonics, with a little rumble.
void drone(std::vector<float>& out, int rate, float hz, float endHz, float fadeFrom, Noise& noise) {
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    OnePole rumble(160.0f, r);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float f =
            endHz + (hz - endHz) * std::exp(-3.0f * std::max(0.0f, t - fadeFrom) / std::max(0.1f, length - fadeFrom));
        phase += kTwoPi * f / r;
        if (phase > kTwoPi * 64.0f) phase -= kTwoPi * 64.0f;
        float v = 0.0f;
        for (int k = 1; k <= 8; ++k) v += std::sin(phase * static_cast<float>(k)) / static_cast<float>(k);
        // Four beats per shaft turn: the cylinders.
        const float chug = 0.7f + 0.3f * std::sin(phase * 0.25f);
        out[i] += 0.6f * v * chug + 1.8f * rumble(noise.white());
    }
}

}  // namespace

void horn(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    const float attack = std::min(0.7f, 0.18f * length), release = std::min(1.4f, 0.3f * length);
    // Two whistles a major third apart on the big horns; the rescue ship's is a single one.
    const bool chord = rec.pitch < 150.0f;
    OnePole wander(2.5f, r);
    OnePole breathTone(1200.0f, r);
    // Partials fall off like a brass reed's, and start at scattered phases: a dense,
    // even tone rather than a train of spikes.
    constexpr int kPartials = 14;
    float level[kPartials], offset[kPartials];
    for (int k = 0; k < kPartials; ++k) {
        level[k] = 1.0f / std::pow(static_cast<float>(k + 1), 0.8f);
        offset[k] = noise.uniform(0.0f, kTwoPi);
    }
    float phase = 0.0f, phase2 = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float env = rise(t, 0.0f, attack) * fall(t, length, release);
        // The pitch sags at the start while the steam builds, and wavers a little.
        const float f =
            rec.pitch * (1.0f - 0.05f * (1.0f - rise(t, 0.0f, attack * 0.8f))) * (1.0f + 0.02f * wander(noise.white()));
        phase = std::fmod(phase + kTwoPi * f / r, kTwoPi * 16.0f);
        phase2 = std::fmod(phase2 + kTwoPi * f * 1.26f / r, kTwoPi * 16.0f);
        const float bright = 0.3f + 0.7f * env;
        float v = 0.0f, b = 1.0f;
        for (int k = 1; k <= kPartials; ++k) {
            if (f * static_cast<float>(k) * 1.26f > 0.45f * r) break;
            const float a = b * level[k - 1];
            v += a * std::sin(phase * static_cast<float>(k) + offset[k - 1]);
            if (chord) v += 0.6f * a * std::sin(phase2 * static_cast<float>(k) + 2.0f * offset[k - 1]);
            b *= bright;
        }
        out[i] = env * (v + 0.15f * breathTone(noise.white()));
    }
}

void bell(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Hum, prime, minor third, fifth, octave and the upper partials of a cast bell.
    static constexpr std::array<float, 9> kRatios{0.5f, 1.0f, 1.19f, 1.5f, 2.0f, 2.5f, 2.66f, 3.01f, 4.16f};
    static constexpr std::array<float, 9> kAmps{0.5f, 1.0f, 0.7f, 0.45f, 0.6f, 0.3f, 0.25f, 0.2f, 0.12f};
    Noise noise(rec.seed);
    const float length = seconds(out, rate);
    const int rings = std::max(1, rec.rings);
    const float gap = rings > 1 ? std::min(1.2f, length / static_cast<float>(rings)) : length;
    const float ring = std::max(0.4f, (rings > 1 ? gap * 2.0f : length) * 0.35f);
    for (int k = 0; k < rings; ++k)
        strike(out, rate, static_cast<float>(k) * gap, rec.pitch, ring, kRatios.data(), kAmps.data(), kRatios.size(),
               noise);
}

void telegraph(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // The handle's ratchet through its notches, the thud at the stop, then the double ring.
    static constexpr std::array<float, 4> kRatios{1.0f, 2.76f, 5.4f, 8.93f};
    static constexpr std::array<float, 4> kAmps{1.0f, 0.5f, 0.3f, 0.15f};
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    Biquad click(Biquad::Kind::BandPass, 2800.0f, 4.0f, r);
    for (int k = 0; k < 6; ++k) {
        const float at = 0.04f + 0.055f * static_cast<float>(k);
        const auto first = static_cast<std::size_t>(at * r);
        for (std::size_t i = first; i < std::min(out.size(), first + static_cast<std::size_t>(0.02f * r)); ++i)
            out[i] += 0.9f * click(noise.white()) * decay(static_cast<float>(i - first) / r, 0.0f, 0.004f);
    }
    addPartial(out, rate, 0.38f, 170.0f, 0.7f, 0.05f);
    addPartial(out, rate, 0.38f, 410.0f, 0.4f, 0.03f);
    for (float at : {0.5f, 0.82f})
        strike(out, rate, at, rec.pitch, 0.7f, kRatios.data(), kAmps.data(), kRatios.size(), noise);
}

void engine(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed);
    drone(out, rate, rec.pitch, rec.pitch, 1e9f, noise);
}

void engineStop(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    drone(out, rate, rec.pitch, rec.pitch * 0.2f, 0.15f, noise);
    Biquad hiss(Biquad::Kind::HighPass, 2500.0f, 0.7f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        // The drone dies away as the shafts run down; steam is let off as they stop.
        out[i] = out[i] * fall(t, length, length * 0.9f) +
                 0.5f * hiss(noise.white()) * rise(t, 0.1f, 0.05f) * decay(t, 0.15f, 0.8f);
    }
    // The throttle valves close with a clank.
    addPartial(out, rate, 0.0f, 120.0f, 1.2f, 0.12f);
    addPartial(out, rate, 0.0f, 347.0f, 0.6f, 0.07f);
    addPartial(out, rate, 0.0f, 911.0f, 0.3f, 0.04f);
}

}  // namespace frontend::synth
