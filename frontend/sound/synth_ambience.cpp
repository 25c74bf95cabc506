// Beds that loop under a scene: the open sea, the wind over it, and a stricken hull's creaks
// and groans. Each is long and slow so that a loop of it does not seem to repeat.
#include <algorithm>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

float seconds(const std::vector<float>& out, int rate) {
    return static_cast<float>(out.size()) / static_cast<float>(rate);
}

// A swell's rise and fall, 0..1, sharpened so each wave breaks rather than hums.
float wave(float t, float period, float phase) {
    const float s = 0.5f + 0.5f * std::sin(kTwoPi * (t / period + phase));
    return s * s * s;
}

}  // namespace

void sea(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Waves breaking and running back: a low wash under a brighter hiss, in three swells of
    // unrelated periods so the pattern takes minutes to come round.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    Biquad wash(Biquad::Kind::LowPass, 420.0f, 0.7f, r);
    Biquad hiss(Biquad::Kind::BandPass, 1500.0f, 0.6f, r);
    OnePole rumble(90.0f, r);
    const float p1 = noise.uniform(5.2f, 6.4f), p2 = noise.uniform(7.6f, 9.2f), p3 = noise.uniform(11.0f, 13.5f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float n = noise.white();
        const float swell = 0.35f + 0.4f * wave(t, p1, 0.0f) + 0.3f * wave(t, p2, 0.37f) + 0.25f * wave(t, p3, 0.71f);
        out[i] = swell * (wash(n) + 0.35f * hiss(n) * swell) + 2.5f * rumble(n);
    }
}

void wind(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Wind over open water: noise whose colour and strength follow slow gusts, and a thin
    // whistle in the rigging when it blows hardest. `pitch` sets how high it sings.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float centre = rec.pitch > 0.0f ? rec.pitch : 420.0f;
    Biquad body(Biquad::Kind::BandPass, centre, 0.9f, r);
    Biquad whistle(Biquad::Kind::BandPass, centre * 2.6f, 30.0f, r);
    OnePole gustA(0.15f, r), gustB(0.4f, r);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float gust = std::clamp(0.55f + 40.0f * gustA(noise.white()) + 25.0f * gustB(noise.white()), 0.15f, 1.4f);
        if ((i & 127u) == 0) {
            body.set(centre * (0.7f + 0.6f * gust), 0.9f, r);
            whistle.set(centre * (2.3f + 0.7f * gust), 30.0f, r);
        }
        const float n = noise.white();
        out[i] = gust * body(n) + 0.6f * gust * gust * gust * whistle(n);
    }
}

void groans(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // A hull under strain: groans low in the steel and creaks in its joints, at uneven
    // intervals, over a faint rumble of the water inside.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    const float base = rec.pitch > 0.0f ? rec.pitch : 55.0f;
    for (float at = noise.uniform(0.0f, 1.0f); at < length; at += noise.uniform(1.2f, 3.6f)) {
        if (noise.uniform(0.0f, 1.0f) < 0.55f)
            groanInto(out, rate, at, base * noise.uniform(0.7f, 1.6f), noise.uniform(1.5f, 3.5f),
                      noise.uniform(0.4f, 1.0f), noise);
        else
            creakInto(out, rate, at, noise.uniform(0.25f, 0.8f), noise.uniform(0.3f, 0.9f), noise);
    }
    OnePole rumble(120.0f, r);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += 1.5f * rumble(noise.white());
}

}  // namespace frontend::synth
