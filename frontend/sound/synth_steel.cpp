// Things breaking and striking: steel under strain, the iceberg, debris, blasts and shots.
#include <algorithm>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

float seconds(const std::vector<float>& out, int rate) {
    return static_cast<float>(out.size()) / static_cast<float>(rate);
}

// A noise burst through a filter, added from `at` with a decay of `tau`.
void burst(std::vector<float>& out, int rate, float at, float amplitude, float tau, Biquad filter, Noise& noise) {
    const float r = static_cast<float>(rate);
    const auto first = static_cast<std::size_t>(std::max(0.0f, at) * r);
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(tau * 7.0f * r));
    for (std::size_t i = first; i < last; ++i)
        out[i] += amplitude * filter(noise.white()) * decay(static_cast<float>(i - first) / r, 0.0f, tau);
}

// A boom: a sine falling in pitch as it dies.
void boom(std::vector<float>& out, int rate, float at, float fromHz, float toHz, float amplitude, float tau) {
    const float r = static_cast<float>(rate);
    const auto first = static_cast<std::size_t>(std::max(0.0f, at) * r);
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(tau * 7.0f * r));
    float phase = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / r;
        phase += kTwoPi * (toHz + (fromHz - toHz) * std::exp(-t / (tau * 0.5f))) / r;
        out[i] += amplitude * std::sin(phase) * decay(t, 0.0f, tau) * std::min(1.0f, t / 0.004f);
    }
}

// Soft saturation: a dense, heavy sound instead of a spiky one.
void saturate(std::vector<float>& out, float drive) {
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    if (peak <= 0.0f) return;
    for (float& v : out) v = std::tanh(drive * v / peak);
}

}  // namespace

void steel(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Stick and slip: a train of little impulses whose rate wanders, ringing the plates'
    // low resonances, over the rumble of the hull.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    const float spread = noise.uniform(0.85f, 1.2f);
    Biquad plate1(Biquad::Kind::BandPass, 110.0f * spread, 9.0f, r);
    Biquad plate2(Biquad::Kind::BandPass, 260.0f * spread, 10.0f, r);
    Biquad plate3(Biquad::Kind::BandPass, 540.0f * spread, 12.0f, r);
    OnePole wander(0.8f, r), swell(0.6f, r), rumble(120.0f, r);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float w = wander(noise.white()) * 25.0f;
        if ((i & 255u) == 0) {
            plate1.set(110.0f * spread * (1.0f + 0.2f * w), 9.0f, r);
            plate2.set(260.0f * spread * (1.0f - 0.15f * w), 10.0f, r);
        }
        phase += rec.pitch * (1.0f + 0.6f * w) / r;
        float pulse = 0.0f;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            pulse = noise.uniform(0.5f, 1.5f);
        }
        const float groan = plate1(pulse) * 1.0f + plate2(pulse) * 0.8f + plate3(pulse) * 0.5f;
        const float env = rise(t, 0.0f, std::min(0.8f, length * 0.2f)) *
                          fall(t, length, std::min(1.5f, length * 0.35f)) *
                          std::clamp(0.55f + 18.0f * swell(noise.white()), 0.15f, 1.0f);
        out[i] = env * (14.0f * groan + 2.5f * rumble(noise.white()));
    }
}

void crack(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed ^ 0x5bd1e995u);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    steel(rec, rate, out);
    for (float& v : out) v *= 0.35f;
    // Reports of plates and rivets letting go, the first the heaviest.
    const int reports = 2 + static_cast<int>(noise.next() % 3u);
    for (int k = 0; k < reports; ++k) {
        const float at = k == 0 ? 0.02f : noise.uniform(0.1f, 0.6f) * length;
        const float a = k == 0 ? 1.0f : noise.uniform(0.4f, 0.8f);
        burst(out, rate, at, 3.0f * a, noise.uniform(0.012f, 0.04f), Biquad(Biquad::Kind::HighPass, 1400.0f, 0.8f, r),
              noise);
        boom(out, rate, at, 140.0f, rec.pitch * 1.5f, 0.8f * a, 0.25f);
    }
    saturate(out, 2.0f);
}

void impact(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // The blow, the ice grinding along the plates, and a long scrape.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    boom(out, rate, 0.0f, rec.pitch * 2.0f, rec.pitch * 0.75f, 1.6f, std::min(1.2f, length * 0.3f));
    std::vector<float> grains(out.size(), 0.0f);
    for (int k = 0; k < 260; ++k) {
        const float at = std::min(length * 0.7f, -0.6f * std::log(std::max(1e-4f, noise.uniform(0.0f, 1.0f))));
        const float amp = std::exp(-at / 1.2f) * noise.uniform(0.3f, 1.0f);
        const float tau = noise.uniform(0.005f, 0.03f);
        const auto first = static_cast<std::size_t>(at * r);
        const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(tau * 6.0f * r));
        for (std::size_t i = first; i < last; ++i)
            grains[i] += amp * decay(static_cast<float>(i - first) / r, 0.0f, tau);
    }
    Biquad low(Biquad::Kind::BandPass, 380.0f, 0.9f, r), high(Biquad::Kind::BandPass, 1500.0f, 1.2f, r);
    Biquad scrape(Biquad::Kind::BandPass, 900.0f, 6.0f, r);
    OnePole wobble(4.0f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float n = noise.white();
        if ((i & 127u) == 0)
            scrape.set(900.0f - 500.0f * std::min(1.0f, t / length) + 4000.0f * wobble(noise.white()), 6.0f, r);
        const float g = std::min(grains[i], 1.5f);
        out[i] += g * (1.4f * low(n) + 0.9f * high(n)) +
                  1.2f * scrape(noise.white()) * rise(t, 0.15f, 0.4f) * fall(t, length, length * 0.6f);
    }
    saturate(out, 3.0f);
}

void debris(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Pieces of timber and iron landing one after another, each ringing its own few modes.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    const int pieces = 6 + static_cast<int>(noise.next() % 7u);
    for (int k = 0; k < pieces; ++k) {
        const float at = k == 0 ? 0.0f : std::pow(noise.uniform(0.0f, 1.0f), 1.6f) * length * 0.75f;
        const float a = (k == 0 ? 1.0f : noise.uniform(0.25f, 0.8f));
        const bool metal = noise.next() % 3u == 0;
        const float base = noise.uniform(metal ? 500.0f : 180.0f, metal ? 1600.0f : 700.0f);
        for (float ratio : {1.0f, 1.59f, 2.14f, 2.95f})
            addPartial(out, rate, at, base * ratio, a / ratio, (metal ? 0.25f : 0.05f) / std::sqrt(ratio));
        burst(out, rate, at, 0.8f * a, 0.01f, Biquad(Biquad::Kind::BandPass, 2500.0f, 0.8f, r), noise);
    }
}

void explosion(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    boom(out, rate, 0.0f, rec.pitch * 2.5f, rec.pitch * 0.6f, 1.5f, std::min(1.0f, length * 0.35f));
    burst(out, rate, 0.0f, 2.5f, std::min(0.45f, length * 0.15f), Biquad(Biquad::Kind::LowPass, 1800.0f, 0.7f, r),
          noise);
    // Pieces coming down afterwards.
    for (int k = 0; k < 40; ++k) {
        const float at = noise.uniform(0.15f, 0.8f) * length;
        burst(out, rate, at, noise.uniform(0.05f, 0.3f), 0.004f, Biquad(Biquad::Kind::HighPass, 2000.0f, 0.7f, r),
              noise);
    }
    saturate(out, 2.5f);
}

void gunshot(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // The muzzle's crack, the body of the report and its echo off the water.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    burst(out, rate, 0.0f, 4.0f, 0.008f, Biquad(Biquad::Kind::HighPass, 3000.0f, 0.7f, r), noise);
    burst(out, rate, 0.0f, 2.5f, 0.1f, Biquad(Biquad::Kind::LowPass, 3000.0f, 0.7f, r), noise);
    boom(out, rate, 0.0f, 220.0f, 90.0f, 0.8f, 0.12f);
    burst(out, rate, 0.14f, 0.6f, 0.3f, Biquad(Biquad::Kind::LowPass, 900.0f, 0.7f, r), noise);
    saturate(out, 4.0f);
}

void knock(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    for (float at : {0.0f, 0.18f}) {
        addPartial(out, rate, at, rec.pitch, 1.0f, 0.08f);
        addPartial(out, rate, at, rec.pitch * 2.2f, 0.5f, 0.05f);
        addPartial(out, rate, at, rec.pitch * 3.8f, 0.25f, 0.03f);
    }
}

}  // namespace frontend::synth
