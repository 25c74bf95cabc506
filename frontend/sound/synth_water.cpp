// Water and steam: splashes, bubbles, drips, rushing water, hiss and the lifeboats' oars.
#include <algorithm>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

float seconds(const std::vector<float>& out, int rate) {
    return static_cast<float>(out.size()) / static_cast<float>(rate);
}

// A bubble or a drop: a sine that rises in pitch as it dies.
void chirp(std::vector<float>& out, int rate, float at, float hz, float amplitude, float tau, float sweep) {
    const float r = static_cast<float>(rate);
    const auto first = static_cast<std::size_t>(std::max(0.0f, at) * r);
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(tau * 6.0f * r));
    float phase = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / r;
        phase += kTwoPi * hz * (1.0f + sweep * t / tau) / r;
        out[i] += amplitude * std::sin(phase) * decay(t, 0.0f, tau) * std::min(1.0f, t / 0.001f);
    }
}

// A body of water thrown up and falling back: a low thump, a bright burst darkening as it
// settles, and droplets.
void waterBurst(std::vector<float>& out, int rate, float at, float size, float amplitude, Noise& noise) {
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate) - at;
    if (length <= 0.0f) return;
    OnePole thump(250.0f, r);
    Biquad body(Biquad::Kind::LowPass, 5000.0f, 0.8f, r);
    const auto first = static_cast<std::size_t>(at * r);
    for (std::size_t i = first; i < out.size(); ++i) {
        const float t = static_cast<float>(i - first) / r;
        if ((i & 63u) == 0) body.set(600.0f + 5500.0f * std::exp(-t / (0.25f * size)), 0.8f, r);
        const float n = noise.white();
        out[i] += amplitude * (6.0f * thump(n) * decay(t, 0.0f, 0.05f * size) +
                               body(n) * rise(t, 0.0f, 0.01f) * decay(t, 0.0f, 0.3f * size));
    }
    // Air caught in the falling water: many small bubbles, each a tiny ring that lifts a
    // little in pitch as it dies, well under the noise of the water itself.
    const int bubbles = static_cast<int>(70.0f * size);
    for (int k = 0; k < bubbles; ++k)
        chirp(out, rate, at + 0.03f + std::pow(noise.uniform(0.0f, 1.0f), 1.5f) * 0.8f * length,
              noise.uniform(500.0f, 3200.0f), amplitude * noise.uniform(0.015f, 0.05f), noise.uniform(0.002f, 0.006f),
              0.15f);
}

}  // namespace

void splash(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed);
    const float length = seconds(out, rate);
    waterBurst(out, rate, 0.0f, std::clamp(length / 2.0f, 0.5f, 2.5f), 1.0f, noise);
}

void bubbles(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Air escaping the hull: a gurgle under many bubbles, big ones low, small ones high.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    const int count = static_cast<int>(40.0f * length);
    for (int k = 0; k < count; ++k) {
        const float at = noise.uniform(0.0f, 0.9f) * length;
        const float size = noise.uniform(0.0f, 1.0f);
        chirp(out, rate, at, 180.0f + 900.0f * size * size, noise.uniform(0.2f, 0.6f), 0.015f + 0.05f * (1.0f - size),
              1.5f);
    }
    OnePole gurgle(300.0f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        out[i] = out[i] * fall(t, length, length * 0.3f) + 1.5f * gurgle(noise.white()) *
                                                               (0.6f + 0.4f * std::sin(kTwoPi * 5.0f * t)) *
                                                               fall(t, length, length * 0.5f);
    }
}

void drips(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Drops falling from the rails and boats, with a faint echo off the hull.
    Noise noise(rec.seed);
    const float length = seconds(out, rate);
    for (float at = 0.05f; at < length - 0.1f; at += noise.uniform(0.12f, 0.6f)) {
        const float a = noise.uniform(0.3f, 1.0f);
        const float hz = noise.uniform(1100.0f, 3000.0f);
        chirp(out, rate, at, hz, a, noise.uniform(0.008f, 0.02f), 0.8f);
        chirp(out, rate, at + 0.09f, hz, 0.25f * a, 0.02f, 0.8f);
    }
}

namespace {

// Water churning past and into the hull: low rushing noise in slow surges.
class Turbulence : public Stretches {
public:
    Turbulence(const SoundRecipe& rec, int rate, std::size_t frames)
        : noise_(rec.seed),
          r_(static_cast<float>(rate)),
          length_(static_cast<float>(frames) / r_),
          rush_(Biquad::Kind::LowPass, 700.0f, 0.7f, r_),
          churn_(Biquad::Kind::BandPass, 300.0f, 0.8f, r_),
          surge_(noise_.uniform(0.25f, 0.45f)) {}
    void render(float* out, std::size_t count) override {
        for (std::size_t k = 0; k < count; ++k, ++at_) {
            const float t = static_cast<float>(at_) / r_;
            const float n = noise_.white();
            const float env = rise(t, 0.0f, 0.8f) * fall(t, length_, 1.5f) *
                              (0.65f + 0.25f * std::sin(kTwoPi * surge_ * t) + 0.1f * std::sin(kTwoPi * 2.1f * t));
            out[k] = env * (rush_(n) + 0.8f * churn_(n));
        }
    }

private:
    Noise noise_;
    float r_;
    float length_;
    Biquad rush_, churn_;
    float surge_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<Stretches> turbulenceStretches(const SoundRecipe& rec, int rate, std::size_t frames) {
    return std::make_unique<Turbulence>(rec, rate, frames);
}

void turbulence(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Turbulence(rec, rate, out.size()).render(out.data(), out.size());
}

void steam(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Steam blowing off: a bright hiss that flutters, bursting out at first.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    // The jet's note is the clip's pitch when it has one: steam from another valve.
    const float note = rec.pitch > 0.0f ? rec.pitch : noise.uniform(3800.0f, 5200.0f);
    Biquad high(Biquad::Kind::HighPass, 0.4f * note, 0.7f, r);
    Biquad jet(Biquad::Kind::BandPass, note, 1.5f, r);
    OnePole flutter(14.0f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float n = noise.white();
        const float env = rise(t, 0.0f, 0.12f) * fall(t, length, std::min(1.5f, length * 0.4f)) *
                          (0.8f + 0.4f * decay(t, 0.1f, 0.5f)) * (1.0f + 6.0f * flutter(noise.white()));
        out[i] = env * (high(n) + 0.8f * jet(n));
    }
}

void lifeboat(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Oars dipping and pulling in a steady stroke, the rowlocks creaking, water lapping.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    for (float at = 0.1f; at < length - 0.5f; at += 1.6f) {
        waterBurst(out, rate, at, 0.25f, 0.35f, noise);
        Biquad creak(Biquad::Kind::BandPass, noise.uniform(700.0f, 1000.0f), 12.0f, r);
        const auto first = static_cast<std::size_t>((at + 0.35f) * r);
        float phase = 0.0f;
        for (std::size_t i = first; i < std::min(out.size(), first + static_cast<std::size_t>(0.25f * r)); ++i) {
            phase += 45.0f / r;
            float pulse = 0.0f;
            if (phase >= 1.0f) {
                phase -= 1.0f;
                pulse = 1.0f;
            }
            out[i] += 3.0f * creak(pulse) * std::sin(3.14159f * static_cast<float>(i - first) / (0.25f * r));
        }
    }
    OnePole lap(400.0f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        out[i] += 0.8f * lap(noise.white()) * (0.6f + 0.4f * std::sin(kTwoPi * 0.6f * t));
    }
}

}  // namespace frontend::synth
