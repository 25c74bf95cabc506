#pragma once
// Measurements of rendered clips for the sound tests: spectrum, envelope and pitch.
#include <algorithm>
#include <cmath>
#include <complex>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/level/json_source.h"
#include "frontend/sound/sound_recipe.h"
#include "frontend/sound/sound_synth.h"

namespace sound_testing {

inline void fft(std::vector<std::complex<float>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const float ang = -6.28318530718f / static_cast<float>(len);
        const std::complex<float> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.0f, 0.0f);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

// Power-weighted mean frequency over the whole clip, in Hz.
inline float spectralCentroid(const std::vector<float>& s, int rate) {
    constexpr std::size_t kFrame = 2048;
    double weighted = 0.0, total = 0.0;
    for (std::size_t start = 0; start + kFrame <= s.size(); start += kFrame) {
        std::vector<std::complex<float>> a(kFrame);
        for (std::size_t i = 0; i < kFrame; ++i)
            a[i] = s[start + i] * (0.5f - 0.5f * std::cos(6.28318530718f * static_cast<float>(i) / kFrame));
        fft(a);
        for (std::size_t k = 1; k < kFrame / 2; ++k) {
            const double p = std::norm(a[k]);
            weighted += p * static_cast<double>(k) * rate / kFrame;
            total += p;
        }
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

// RMS in blocks of `block` seconds.
inline std::vector<float> envelope(const std::vector<float>& s, int rate, float block = 0.05f) {
    const auto n = static_cast<std::size_t>(block * static_cast<float>(rate));
    std::vector<float> env;
    for (std::size_t start = 0; start + n <= s.size(); start += n) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + n; ++i) sum += static_cast<double>(s[i]) * s[i];
        env.push_back(static_cast<float>(std::sqrt(sum / static_cast<double>(n))));
    }
    return env;
}

// Seconds from the start until the envelope first reaches 70% of its highest block.
inline float secondsToPeak(const std::vector<float>& s, int rate) {
    const auto env = envelope(s, rate);
    const float top = *std::max_element(env.begin(), env.end());
    for (std::size_t i = 0; i < env.size(); ++i)
        if (env[i] >= 0.7f * top) return static_cast<float>(i) * 0.05f;
    return 0.0f;
}

// Share of the clip's energy in its last half: near 0 for a struck sound, near 0.5 for a steady one.
inline float lateEnergy(const std::vector<float>& s) {
    double early = 0.0, late = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) (i < s.size() / 2 ? early : late) += static_cast<double>(s[i]) * s[i];
    return static_cast<float>(late / std::max(1e-12, early + late));
}

// Power at one frequency over samples [from, to) (Goertzel).
inline float powerAt(const std::vector<float>& s, int rate, float hz, std::size_t from, std::size_t to) {
    const float w = 6.28318530718f * hz / static_cast<float>(rate);
    const float c = 2.0f * std::cos(w);
    float s1 = 0.0f, s2 = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
        const float s0 = s[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// Each clip of scenes/assets.json with its recipe.
inline std::map<std::string, frontend::SoundRecipe> shippedRecipes(std::vector<std::string>* problems = nullptr) {
    const engine::JsonSource source = engine::JsonSource::load(std::string(VALDORA_SOURCE_DIR) + "/scenes/assets.json");
    std::map<std::string, frontend::SoundRecipe> recipes;
    const auto& clips = source.root().at("clips");
    for (auto it = clips.begin(); it != clips.end(); ++it)
        recipes[it.key()] = frontend::recipeFor(it.key(), &it.value(), problems);
    return recipes;
}

// Renders them side by side, as the game does at a scene's load.
inline std::map<std::string, frontend::SynthSound> renderAll(
    const std::map<std::string, frontend::SoundRecipe>& recipes) {
    std::map<std::string, std::future<frontend::SynthSound>> pending;
    for (const auto& entry : recipes) {
        const frontend::SoundRecipe& recipe = entry.second;
        pending[entry.first] = std::async(std::launch::async, [recipe] { return frontend::renderSound(recipe); });
    }
    std::map<std::string, frontend::SynthSound> sounds;
    for (auto& [name, f] : pending) sounds[name] = f.get();
    return sounds;
}

}  // namespace sound_testing
