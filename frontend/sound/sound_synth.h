#pragma once
#include <cstdint>
#include <vector>

#include "frontend/sound/sound_recipe.h"

namespace frontend {

constexpr int kSynthRate = 32000;

// A clip as made by its family's generator: mono floats in -1..1, at its recipe's
// loudness, never beyond kSoundCeiling, with no click at either end (or, for a loop, at
// the seam).
struct SynthSound {
    int sampleRate = kSynthRate;
    std::vector<float> samples;
    float peak = 0.0f;
};

constexpr float kSoundCeiling = 0.95f;

SynthSound renderSound(const SoundRecipe& recipe, int sampleRate = kSynthRate);

std::vector<int16_t> toPcm16(const std::vector<float>& samples);
std::vector<float> fromPcm16(const std::vector<int16_t>& pcm);  // full scale is 1, as toPcm16 takes it

// RMS of the loudest `window` seconds, in dBFS (-120 for silence): how loud a clip seems.
float loudestWindowDb(const std::vector<float>& samples, int sampleRate, float window = 0.3f);

}  // namespace frontend
