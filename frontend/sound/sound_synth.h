#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "frontend/sound/sound_mix.h"
#include "frontend/sound/sound_recipe.h"
#include "frontend/sound/streamed_clip.h"

namespace frontend {

constexpr int kSynthRate = 32000;

// A clip as made by its family's generator: mono floats in -1..1, at its recipe's
// loudness, never beyond kSoundCeiling, with no click at either end (or, for a loop, at
// the seam).
struct SynthSound {
    int sampleRate = kSynthRate;
    std::vector<float> samples;
    float peak = 0.0f;
    float gain = 1.0f;  // what the generator's own level was raised by
};

constexpr float kSoundCeiling = 0.95f;

SynthSound renderSound(const SoundRecipe& recipe, int sampleRate = kSynthRate);
// How many samples renderSound makes of `recipe` (a loop's seam folded in), and how many it
// holds while making them (a loop is cut from a longer rendering).
std::size_t renderedFrames(const SoundRecipe& recipe, int sampleRate = kSynthRate);
std::size_t synthesisedFrames(const SoundRecipe& recipe, int sampleRate = kSynthRate);

// Whether renderSound's loop of `recipe` can be made a stretch at a time (streamLoop), and
// what making it so holds.
bool loopsInStretches(const SoundRecipe& recipe);
std::size_t loopStretchBytes(const SoundRecipe& recipe, int sampleRate = kSynthRate);
// renderSound's loop of `recipe` handed to `take` a stretch at a time, in order, sample for
// sample, without ever holding it whole: the family's generator runs three times, for the
// seam, for the level and for the samples at that level. Returns what renderSound's
// SynthSound says of its level.
struct LoopLevel {
    float gain = 1.0f;
    float peak = 0.0f;
};
LoopLevel streamLoop(const SoundRecipe& recipe, int sampleRate,
                     const std::function<void(const float*, std::size_t)>& take);

// What renderSound finds of a band's tune (`frames` long) without holding it whole: played a
// stretch at a time as a ScoredClip plays it, measured as renderSound measures it.
struct ScoredLevel {
    float gain = 1.0f;      // as SynthSound::gain
    PeakEnvelope envelope;  // of the tune at that gain
};
ScoredLevel measureScored(const SoundRecipe& recipe, int sampleRate, std::size_t frames);

// A band's tune made from its score as a source plays it, finished as renderSound finishes
// it (the same filter, fades and level, `gain` being the level renderSound found), so that
// it streams sample for sample the clip renderSound makes.
class ScoredClip : public StreamedClip {
public:
    ScoredClip(const SoundRecipe& recipe, int sampleRate, std::size_t frames, float gain);
    std::unique_ptr<SampleFeed> open() const override;
    std::size_t frames() const override { return frames_; }
    int sampleRate() const override { return sampleRate_; }
    std::size_t bytes() const override { return sizeof *this; }
    // Whether `recipe` is one a ScoredClip can play.
    static bool plays(const SoundRecipe& recipe);

private:
    SoundRecipe recipe_;
    int sampleRate_;
    std::size_t frames_;
    float gain_;
};

int16_t toPcm16(float sample);
std::vector<int16_t> toPcm16(const std::vector<float>& samples);
std::vector<float> fromPcm16(const std::vector<int16_t>& pcm);  // full scale is 1, as toPcm16 takes it

// RMS of the loudest `window` seconds, in dBFS (-120 for silence): how loud a clip seems.
float loudestWindowDb(const std::vector<float>& samples, int sampleRate, float window = 0.3f);

// The same, fed a sample at a time; it keeps only the last window.
class LoudestWindow {
public:
    explicit LoudestWindow(int sampleRate, float window = 0.3f);
    void add(float sample);
    float db() const;

private:
    std::vector<float> last_;  // the window's samples, the oldest where the next goes
    std::size_t added_ = 0;
    double sum_ = 0.0;
    double best_ = 0.0;
};

}  // namespace frontend
