#include "frontend/tone.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace frontend {

namespace {

// FNV-1a: the same name gives the same note on every machine.
uint32_t nameHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

// A pentatonic scale over two octaves keeps any mix of clips from sounding sour.
float noteFor(uint32_t hash, float base) {
    static constexpr std::array<int, 10> kSteps{0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
    const int semitones = kSteps[hash % kSteps.size()];
    return base * std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
}

int16_t toSample(float v) { return static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f); }

}  // namespace

Tone synthesizeTone(const std::string& clipName, bool looping, int sampleRate) {
    Tone tone;
    tone.sampleRate = sampleRate;
    const uint32_t h = nameHash(clipName);
    const float rate = static_cast<float>(sampleRate);
    constexpr float kTwoPi = 6.28318530718f;
    if (looping) {
        // Two octaves lower than a one-shot of the same name, and a whole number of cycles
        // of both partials in one second.
        tone.frequency = std::round(noteFor(h, 110.0f));
        const int n = sampleRate;
        tone.samples.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / rate;
            const float v = 0.22f * std::sin(kTwoPi * tone.frequency * t) + 0.08f * std::sin(kTwoPi * 2.0f * tone.frequency * t);
            tone.samples[static_cast<std::size_t>(i)] = toSample(v);
        }
        return tone;
    }
    tone.frequency = noteFor(h, 330.0f);
    const float seconds = 0.35f;
    const int n = static_cast<int>(seconds * rate);
    const int attack = std::max(1, static_cast<int>(0.005f * rate));
    tone.samples.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / rate;
        // A quick rise against clicks, an exponential fall, and a last fade to exact silence.
        const float rise = std::min(1.0f, static_cast<float>(i) / static_cast<float>(attack));
        const float fall = std::exp(-t * 9.0f) * (1.0f - t / seconds);
        const float v = 0.5f * std::sin(kTwoPi * tone.frequency * t) + 0.15f * std::sin(kTwoPi * 3.0f * tone.frequency * t);
        tone.samples[static_cast<std::size_t>(i)] = toSample(v * rise * fall);
    }
    return tone;
}

}  // namespace frontend
