// People: a crowd of many detuned voices calling out, and screams.
#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

struct Vowel {
    float f1, f2, f3;
};
constexpr std::array<Vowel, 5> kVowels{
    {{800, 1200, 2500}, {500, 1800, 2500}, {300, 2300, 3000}, {500, 900, 2400}, {350, 800, 2300}}};

struct VoiceStyle {
    float lowestOctave, highestOctave;  // of each voice against the recipe's pitch
    float syllableMin, syllableMax;     // seconds a call lasts
    float gapMin, gapMax;               // seconds between calls
    float contour;                      // how far a call's pitch bends
    float vibrato;                      // depth, a fraction of the pitch
    float breath;                       // aspiration mixed into the voice
    int defaultVoices;
};

// Chatter and shouting: short calls, each voice somewhere between a man's and a child's.
constexpr VoiceStyle kCrowd{-0.8f, 0.7f, 0.12f, 0.45f, 0.03f, 0.5f, 0.18f, 0.0f, 0.08f, 24};
// Screams: long, high, wavering, rising and falling.
constexpr VoiceStyle kScreams{-0.3f, 0.4f, 0.6f, 1.6f, 0.2f, 1.2f, 0.35f, 0.03f, 0.3f, 6};

void voices(const SoundRecipe& rec, int rate, std::vector<float>& out, const VoiceStyle& style) {
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = static_cast<float>(out.size()) / r;
    const int count = rec.voices > 0 ? rec.voices : style.defaultVoices;
    for (int v = 0; v < count; ++v) {
        const float f0 = rec.pitch * std::pow(2.0f, noise.uniform(style.lowestOctave, style.highestOctave));
        OnePole glottis(2500.0f, r);
        Biquad b1(Biquad::Kind::BandPass, 800.0f, 8.0f, r), b2(Biquad::Kind::BandPass, 1200.0f, 10.0f, r),
            b3(Biquad::Kind::BandPass, 2500.0f, 15.0f, r);
        float phase = noise.uniform(0.0f, 1.0f);
        for (float t = noise.uniform(0.0f, 0.6f); t < length;) {
            const float duration = noise.uniform(style.syllableMin, style.syllableMax);
            const Vowel& vw = kVowels[noise.next() % kVowels.size()];
            const float formantShift = f0 > 250.0f ? 1.15f : 1.0f;  // smaller throats, higher formants
            b1.set(vw.f1 * formantShift, 8.0f, r);
            b2.set(vw.f2 * formantShift, 10.0f, r);
            b3.set(vw.f3 * formantShift, 15.0f, r);
            const float bend = noise.uniform(-style.contour, style.contour);
            const float amp = noise.uniform(0.3f, 1.0f);
            const auto first = static_cast<std::size_t>(t * r);
            const std::size_t last = std::min(out.size(), static_cast<std::size_t>((t + duration) * r));
            for (std::size_t i = first; i < last; ++i) {
                const float u = static_cast<float>(i - first) / (duration * r);
                const float arch = 4.0f * u * (1.0f - u);
                const float shape = style.vibrato > 0.0f ? arch : u;  // screams rise then fall
                float f = f0 * (1.0f + bend * shape);
                if (style.vibrato > 0.0f)
                    f *= 1.0f + style.vibrato * std::sin(kTwoPi * 6.0f * static_cast<float>(i) / r);
                phase += f / r;
                if (phase >= 1.0f) phase -= 1.0f;
                const float source = glottis(2.0f * phase - 1.0f) + style.breath * noise.white();
                const float env = std::sqrt(arch);
                out[i] += amp * env * (b1(source) + 0.7f * b2(source) + 0.4f * b3(source));
            }
            t += duration + noise.uniform(style.gapMin, style.gapMax);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        out[i] *= rise(t, 0.0f, 0.4f) * fall(t, length, std::min(1.5f, length * 0.3f));
    }
}

}  // namespace

void crowd(const SoundRecipe& rec, int rate, std::vector<float>& out) { voices(rec, rate, out, kCrowd); }
void screams(const SoundRecipe& rec, int rate, std::vector<float>& out) { voices(rec, rate, out, kScreams); }

}  // namespace frontend::synth
