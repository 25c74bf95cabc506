// Fire and alarms in the air: fireworks, electric sparks, rockets and sirens.
#include <algorithm>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

float seconds(const std::vector<float>& out, int rate) {
    return static_cast<float>(out.size()) / static_cast<float>(rate);
}

// Sharp little clicks at random, `rate` a second on average, from `from` to `to`.
void crackle(std::vector<float>& out, int rate, float from, float to, float perSecond, float amplitude, Noise& noise) {
    const float r = static_cast<float>(rate);
    // One filter serves the whole run of clicks, so its state carries over from each click to the
    // next.
    Biquad bright(Biquad::Kind::HighPass, 2200.0f, 0.7f, r);
    // Gaps are exponentially distributed with a mean near 1 / perSecond. The floor of 1e-4 keeps
    // the logarithm finite and caps a gap at about 9.2 / perSecond, roughly 0.1 s at 90 a second.
    // The first click lands exactly at `from`, and nothing sounds if `from` is not below `to`.
    for (float at = from; at < to; at += -std::log(std::max(1e-4f, noise.uniform(0.0f, 1.0f))) / perSecond) {
        // Cubing favours quiet clicks with a few loud ones: a draw of 0.5 gives an eighth of the
        // amplitude.
        const float a = amplitude * std::pow(noise.uniform(0.0f, 1.0f), 3.0f);
        const auto first = static_cast<std::size_t>(at * r);
        const float tau = noise.uniform(0.0005f, 0.002f);
        for (std::size_t i = first; i < std::min(out.size(), first + static_cast<std::size_t>(tau * 6.0f * r)); ++i)
            out[i] += a * bright(noise.white()) * decay(static_cast<float>(i - first) / r, 0.0f, tau);
    }
}

}  // namespace

void fireworks(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // A rising whistle, the burst, and the crackle of the stars.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    // The burst comes at one second, or 40% of the way through clips shorter than 2.5 s.
    const float bang = std::min(1.0f, length * 0.4f);
    Biquad hiss(Biquad::Kind::HighPass, 3000.0f, 0.7f, r);
    Biquad blast(Biquad::Kind::LowPass, 2000.0f, 0.7f, r);
    float phase = 0.0f, boomPhase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        if (t < bang) {
            const float u = t / bang;
            // Summing the phase sample by sample keeps the tone continuous while its pitch climbs
            // to 2.4 times the recipe's.
            phase += kTwoPi * rec.pitch * (1.0f + 1.4f * u) * (1.0f + 0.01f * std::sin(kTwoPi * 30.0f * t)) / r;
            out[i] = (0.5f * std::sin(phase) + 0.15f * hiss(noise.white())) * rise(t, 0.0f, bang * 0.7f);
        } else {
            const float s = t - bang;
            // The thump drops from 125 Hz towards 45 Hz, passing about 74 Hz after 0.05 s.
            boomPhase += kTwoPi * (45.0f + 80.0f * std::exp(-s / 0.05f)) / r;
            out[i] =
                2.0f * blast(noise.white()) * decay(s, 0.0f, 0.18f) + 1.2f * std::sin(boomPhase) * decay(s, 0.0f, 0.3f);
        }
    }
    // This adds to the buffer, so it has to follow the loop, which assigns each sample.
    crackle(out, rate, bang + 0.2f, length, 90.0f, 1.5f, noise);
}

void sparks(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Arcing wiring: a mains buzz that catches and drops out, and hard crackle.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    OnePole gate(6.0f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        // The heavy gain makes slow noise act almost as a switch: above about 0.0083 the buzz is
        // fully on, below -0.0083 it is silent.
        const float on = std::clamp(0.5f + 60.0f * gate(noise.white()), 0.0f, 1.0f);
        float buzz = 0.0f;
        for (int k = 1; k <= 12; k += 1)
            buzz += std::sin(kTwoPi * rec.pitch * static_cast<float>(k) * t) / static_cast<float>(k);
        out[i] = 0.08f * on * buzz * fall(t, length, 0.3f);
    }
    // Clips of 0.1 s or less get no crackle.
    crackle(out, rate, 0.0f, length - 0.1f, 70.0f, 2.0f, noise);
}

void rocket(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Ignition, then a roaring jet that flickers as it flies off.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    Biquad roar(Biquad::Kind::LowPass, 900.0f, 0.7f, r);
    Biquad rumble(Biquad::Kind::BandPass, 180.0f, 1.0f, r);
    OnePole flicker(25.0f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        // Roar, rumble and ignition share this draw, while the flicker takes its own.
        const float n = noise.white();
        const float env =
            rise(t, 0.0f, 0.05f) * fall(t, length, length * 0.6f) * (1.0f + 5.0f * flicker(noise.white()));
        // The ignition burst stays outside `env`, so the fade-in does not soften it.
        out[i] = env * (roar(n) + 1.5f * rumble(n)) + 0.8f * n * decay(t, 0.0f, 0.01f);
    }
}

// No noise is drawn here, so the recipe's seed has no effect.
void siren(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // A motor siren: a reedy tone wailing up to a fifth above its pitch and back, slowly.
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        // One wail lasts two seconds: 0 at the start, 1 after one second, when a 400 Hz pitch
        // reaches 600 Hz.
        const float wail = 0.5f - 0.5f * std::cos(kTwoPi * t / 2.0f);
        // Phase counts cycles here, not radians, so it wraps at 1.
        phase += rec.pitch * (1.0f + 0.5f * wail) / r;
        if (phase >= 1.0f) phase -= 1.0f;
        float v = 0.0f;
        // Odd harmonics at 1/k lean towards a square wave, which gives the reedy tone.
        for (int k = 1; k <= 7; k += 2) v += std::sin(kTwoPi * phase * static_cast<float>(k)) / static_cast<float>(k);
        out[i] = v * rise(t, 0.0f, 0.3f) * fall(t, length, std::min(1.0f, length * 0.3f));
    }
}

}  // namespace frontend::synth
