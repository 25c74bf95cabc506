/*
 * Turns a sound recipe into mono samples: the family picks a generator, slow drift is filtered
 * out, the ends are faded or a loop's tail is folded over its start, and the result is scaled to
 * the recipe's loudness under a peak ceiling. renderSound does this in one buffer. streamLoop does
 * the same for loops whose generator works in stretches, and ScoredTune for the band's tunes, both
 * holding only a little at a time. The paths share the helpers for lengths, filter, fades and
 * gain, so a change to one step in one path must be matched in the others.
 */
#include "frontend/sound/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "frontend/sound/band_player.h"
#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend {

namespace {

// Ties a family to its whole-buffer generator and, for some, to a maker of an object that renders
// the same sound piece by piece. A null `stretches` means the family can only be rendered whole.
struct FamilyGenerator {
    SoundFamily family;
    synth::Generator generate;
    synth::StretchMaker stretches = nullptr;  // where the family's sound can be made a stretch at a time
};

// Searched by family, so the order here need not follow the enum. A family left out would sound as
// a knock.
constexpr FamilyGenerator kGenerators[] = {
    {SoundFamily::Horn, synth::horn},
    {SoundFamily::Bell, synth::bell},
    {SoundFamily::Telegraph, synth::telegraph},
    {SoundFamily::Steel, synth::steel},
    {SoundFamily::Crack, synth::crack},
    {SoundFamily::Steam, synth::steam},
    {SoundFamily::Splash, synth::splash},
    {SoundFamily::Crowd, synth::crowd},
    {SoundFamily::Screams, synth::screams},
    {SoundFamily::Band, synth::band},
    {SoundFamily::Fireworks, synth::fireworks},
    {SoundFamily::Sparks, synth::sparks},
    {SoundFamily::Impact, synth::impact},
    {SoundFamily::Lifeboat, synth::lifeboat},
    {SoundFamily::Engine, synth::engine},
    {SoundFamily::EngineStop, synth::engineStop},
    {SoundFamily::Bubbles, synth::bubbles},
    {SoundFamily::Drips, synth::drips},
    {SoundFamily::Debris, synth::debris},
    {SoundFamily::Turbulence, synth::turbulence, synth::turbulenceStretches},
    {SoundFamily::Explosion, synth::explosion},
    {SoundFamily::Gunshot, synth::gunshot},
    {SoundFamily::Rocket, synth::rocket},
    {SoundFamily::Siren, synth::siren},
    {SoundFamily::Sea, synth::sea, synth::seaStretches},
    {SoundFamily::Wind, synth::wind, synth::windStretches},
    {SoundFamily::Groans, synth::groans, synth::groansStretches},
    {SoundFamily::Knock, synth::knock},
};

// Never returns null: a family without an entry falls back to the knock.
synth::Generator generatorOf(SoundFamily family) {
    for (const FamilyGenerator& g : kGenerators)
        if (g.family == family) return g.generate;
    return synth::knock;
}

// Null for a family that renders only whole, so callers must check, as loopsInStretches does,
// before calling the result.
synth::StretchMaker stretchesOf(SoundFamily family) {
    for (const FamilyGenerator& g : kGenerators)
        if (g.family == family) return g.stretches;
    return nullptr;
}

// Samples worked on at once when rendering in stretches: about a quarter of a second at 32000 Hz,
// 32 KiB of floats.
constexpr std::size_t kStretch = 8192;

constexpr float kLoopSeam = 0.25f;  // seconds crossfaded from the end into the start of a loop
constexpr float kLoopEdge = 2.0f;   // seconds left off either end of a loop's rendering

// Zero for a clip that does not loop, as is loopEdge, so the length sums below serve both kinds.
// At 32000 Hz a loop's seam is 8000 samples and each edge 64000.
std::size_t loopSeam(const SoundRecipe& recipe, int rate) {
    return recipe.loop ? static_cast<std::size_t>(kLoopSeam * static_cast<float>(rate)) : 0;
}
// A loop is cut from the steady middle of a longer rendering, away from the swell at its
// start and the fade at its end.
std::size_t loopEdge(const SoundRecipe& recipe, int rate) {
    return recipe.loop ? static_cast<std::size_t>(kLoopEdge * static_cast<float>(rate)) : 0;
}

// A slow drift of the generators' sums would waste headroom and thump at the clip's ends.
synth::OnePole dcTracker(int rate) { return synth::OnePole(18.0f, static_cast<float>(rate)); }

// Subtracting a low-passed copy leaves a high-pass. The filter carries state from sample to
// sample, so the samples must go through once, in order.
void removeDc(std::vector<float>& s, int rate) {
    synth::OnePole slow = dcTracker(rate);
    for (float& v : s) v -= slow(v);
}

// The tail beyond the loop's length is laid over its start, fading in as the start fades
// out, so the last sample runs on into the first.
void foldLoop(std::vector<float>& s, std::size_t length) {
    // Needs s.size() to be at least `length`, or this unsigned difference wraps.
    const std::size_t seam = s.size() - length;
    for (std::size_t i = 0; i < seam; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(seam);
        // At i = 0 the weight is 0, so the first sample becomes s[length], the very one that
        // followed s[length - 1] in the rendering. By the seam's end the original start has taken
        // over.
        s[i] = s[i] * w + s[length + i] * (1.0f - w);
    }
    s.resize(length);
}

// A clip's first few milliseconds fade in and its last few out, so neither end clicks.
struct EndFades {
    // Capping each fade at a quarter of the clip keeps the two from meeting in a short one. At
    // 32000 Hz they are 96 and 960 samples; a clip of 400 samples gets 96 and 100. Under four
    // samples both are zero and the divisions below are never reached.
    EndFades(std::size_t size, int rate)
        : size(size),
          in(std::min(size / 4, static_cast<std::size_t>(0.003f * static_cast<float>(rate)))),
          out(std::min(size / 4, static_cast<std::size_t>(0.03f * static_cast<float>(rate)))) {}
    // Sample `i` of the clip, faded as its place asks.
    float operator()(std::size_t i, float v) const {
        // `i` must be below `size`, since size - 1 - i is unsigned. The first and last samples
        // come out as zero when the fades are not empty.
        if (i < in) v *= static_cast<float>(i) / static_cast<float>(in);
        if (size - 1 - i < out) v *= static_cast<float>(size - 1 - i) / static_cast<float>(out);
        return v;
    }
    std::size_t size, in, out;
};

void fadeEnds(std::vector<float>& s, int rate) {
    const EndFades fades(s.size(), rate);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = fades(i, s[i]);
}

// A band's tune from its score, finished as renderSound finishes it short of its level: the
// drift taken out and the ends faded.
class ScoredTune {
public:
    // `frames` must be the whole tune's length, because the closing fade is placed by counting
    // back from it.
    ScoredTune(const SoundRecipe& recipe, int rate, std::size_t frames)
        : band_(recipe, rate, frames), slow_(dcTracker(rate)), fades_(frames, rate), frames_(frames) {}
    // The next samples, at most `count`; how many.
    std::size_t render(float* out, std::size_t count) {
        // Past the end this gives 0, which is what stops the loop in measureScored. The filter and
        // `at_` carry over between calls, so stretches of differing sizes still join without a
        // break.
        count = std::min(count, frames_ - at_);
        band_.render(out, count);
        for (std::size_t i = 0; i < count; ++i) {
            float v = out[i];
            v -= slow_(v);
            out[i] = fades_(at_ + i, v);
        }
        at_ += count;
        return count;
    }

private:
    synth::BandPlayer band_;
    synth::OnePole slow_;
    EndFades fades_;
    std::size_t frames_;
    std::size_t at_ = 0;
};

// One playing of a tune, with its own place in the score. The gain is fixed beforehand, since the
// level depends on the whole tune and cannot be known while streaming.
class ScoredFeed : public SampleFeed {
public:
    ScoredFeed(const SoundRecipe& recipe, int rate, std::size_t frames, float gain)
        : tune_(recipe, rate, frames), gain_(gain) {}
    std::size_t read(int16_t* out, std::size_t count) override {
        scratch_.resize(count);
        // `count` becomes what was really made, so a short last stretch converts only fresh
        // samples and not what is left in the scratch buffer.
        count = tune_.render(scratch_.data(), count);
        for (std::size_t i = 0; i < count; ++i) out[i] = toPcm16(scratch_[i] * gain_);
        return count;
    }

private:
    ScoredTune tune_;
    float gain_;
    std::vector<float> scratch_;
};

// What a clip is turned up by: to its recipe's loudness, unless that would clip it (the
// ceiling wins over the loudness).
float levelGain(const SoundRecipe& recipe, float loudness, float peak) {
    // Silence has no level to raise, and a zero peak would divide by zero below.
    if (peak <= 0.0f || loudness <= -120.0f) return 1.0f;
    // For a target of -16 dBFS and a measured -30, the first term is 10^(14/20), about 5.01. With
    // a peak of 0.1 the ceiling allows 9.5, so 5.01 is used; with a peak of 0.3 it allows only
    // about 3.17, which wins and leaves the clip quieter than asked.
    return std::min(std::pow(10.0f, (recipe.loudness - loudness) / 20.0f), kSoundCeiling / peak);
}

float peakOf(const std::vector<float>& s) {
    float p = 0.0f;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

}  // namespace

float loudestWindowDb(const std::vector<float>& samples, int sampleRate, float window) {
    LoudestWindow loudest(sampleRate, window);
    for (float v : samples) loudest.add(v);
    return loudest.db();
}

// At least one sample long, since add takes a remainder by this size. The default 0.3 s is 9600
// samples at 32000 Hz.
LoudestWindow::LoudestWindow(int sampleRate, float window)
    : last_(std::max<std::size_t>(1, static_cast<std::size_t>(window * static_cast<float>(sampleRate))), 0.0f) {}

// Keeps a running sum of squares over a ring buffer, so the cost per sample does not grow with the
// window. With a window of 2, the samples 1, 2, 3 give sums 1, 5 and 5 + 9 - 1 = 13, and 13 is
// kept as the best.
void LoudestWindow::add(float sample) {
    const std::size_t w = last_.size();
    float& oldest = last_[added_ % w];
    sum_ += static_cast<double>(sample) * sample;
    // The slot's old value leaves the sum before it is overwritten; until the ring is full there
    // is nothing to take out.
    if (added_ >= w) sum_ -= static_cast<double>(oldest) * oldest;
    oldest = sample;
    best_ = std::max(best_, sum_);
    ++added_;
}

float LoudestWindow::db() const {
    // A clip shorter than the window is averaged over its own length, so it does not read as
    // quieter than it is. The inner max avoids dividing by zero before the first sample.
    const double mean = best_ / static_cast<double>(std::min(last_.size(), std::max<std::size_t>(added_, 1)));
    // A mean square of 1e-12 is -120 dB, the floor that levelGain and the callers take as silence.
    return mean <= 1e-12 ? -120.0f : static_cast<float>(10.0 * std::log10(mean));
}

std::size_t renderedFrames(const SoundRecipe& recipe, int sampleRate) {
    // Never less than one sample, even for a length of zero.
    return static_cast<std::size_t>(std::max(1.0f, recipe.seconds * static_cast<float>(sampleRate)));
}

// A loop of 10 s at 32000 Hz takes 64000 + 320000 + 8000 + 64000 = 456000 samples; a clip that
// does not loop takes just its rendered frames.
std::size_t synthesisedFrames(const SoundRecipe& recipe, int sampleRate) {
    return loopEdge(recipe, sampleRate) + renderedFrames(recipe, sampleRate) + loopSeam(recipe, sampleRate) +
           loopEdge(recipe, sampleRate);
}

// Plays the tune through once, keeping only the measurements. The gain depends on the whole tune,
// so the envelope is gathered at the raw level and scaled afterwards.
ScoredLevel measureScored(const SoundRecipe& recipe, int sampleRate, std::size_t frames) {
    ScoredTune tune(recipe, sampleRate, frames);
    LoudestWindow loudness(sampleRate);
    ScoredLevel level{1.0f, PeakEnvelope(sampleRate)};
    float peak = 0.0f;
    std::vector<float> stretch(8192);
    while (const std::size_t n = tune.render(stretch.data(), stretch.size())) {
        for (std::size_t i = 0; i < n; ++i) {
            loudness.add(stretch[i]);
            peak = std::max(peak, std::abs(stretch[i]));
        }
        level.envelope.append(stretch.data(), n);
    }
    level.gain = levelGain(recipe, loudness.db(), peak);
    level.envelope.scale(level.gain);
    return level;
}

SynthSound renderSound(const SoundRecipe& recipe, int sampleRate) {
    SynthSound sound;
    sound.sampleRate = sampleRate;
    const std::size_t length = renderedFrames(recipe, sampleRate);
    const auto perSecond = static_cast<float>(sampleRate);
    const std::size_t seam = loopSeam(recipe, sampleRate);
    const std::size_t edge = loopEdge(recipe, sampleRate);
    sound.samples.assign(synthesisedFrames(recipe, sampleRate), 0.0f);
    SoundRecipe r = recipe;
    // The generator is told the buffer's full length, edges and seam included, so that it shapes
    // its sound over all of it and a loop's swell and fade land in the parts cut away.
    r.seconds = static_cast<float>(sound.samples.size()) / perSecond;
    generatorOf(recipe.family)(r, sampleRate, sound.samples);
    // Done before the cut, so a loop's filter settles within the leading edge that is thrown away.
    removeDc(sound.samples, sampleRate);
    if (recipe.loop) {
        sound.samples.erase(sound.samples.begin(), sound.samples.begin() + static_cast<std::ptrdiff_t>(edge));
        // Drops the trailing edge but keeps the seam, which foldLoop needs beyond the loop's
        // length.
        sound.samples.resize(length + seam);
        foldLoop(sound.samples, length);
    } else {
        fadeEnds(sound.samples, sampleRate);
    }

    // Measured after fading or folding, because both change the level and the peak.
    const float loudness = loudestWindowDb(sound.samples, sampleRate);
    const float peak = peakOf(sound.samples);
    // A silent clip keeps the defaults, gain 1 and peak 0.
    if (peak > 0.0f && loudness > -120.0f) {
        const float gain = levelGain(recipe, loudness, peak);
        for (float& v : sound.samples) v *= gain;
        sound.peak = peak * gain;
        sound.gain = gain;
    }
    return sound;
}

namespace {

// The family's whole rendering of `recipe` (a loop's edges included), its drift taken out as
// removeDc takes it, handed to `each(first, samples, count)` a stretch at a time.
template <class Each>
void synthesiseInStretches(const SoundRecipe& recipe, int rate, Each&& each) {
    const std::size_t total = synthesisedFrames(recipe, rate);
    SoundRecipe r = recipe;
    r.seconds = static_cast<float>(total) / static_cast<float>(rate);
    // The family must have a stretch maker. Each call builds a new generator that starts from the
    // beginning, and streamLoop relies on every run giving the same samples.
    const std::unique_ptr<synth::Stretches> generator = stretchesOf(recipe.family)(r, rate, total);
    synth::OnePole slow = dcTracker(rate);
    std::vector<float> stretch(kStretch);
    for (std::size_t at = 0; at < total; at += kStretch) {
        const std::size_t count = std::min(kStretch, total - at);
        generator->render(stretch.data(), count);
        for (std::size_t i = 0; i < count; ++i) stretch[i] -= slow(stretch[i]);
        each(at, stretch.data(), count);
    }
}

// Samples `first` to `first + into.size()` of the rendering, from the stretch at `at`.
void copyPart(std::size_t at, const float* stretch, std::size_t count, std::size_t first, std::vector<float>& into) {
    // Positions count from the rendering's start; where the stretch and the wanted part do not
    // overlap, `from` is not below `to` and nothing is copied. With a stretch at 57344 of 8192
    // samples and a part starting at 64000, samples 64000 to 65535 go to into[0] to into[1535].
    const std::size_t from = std::max(at, first), to = std::min(at + count, first + into.size());
    for (std::size_t i = from; i < to; ++i) into[i - first] = stretch[i - at];
}

}  // namespace

bool loopsInStretches(const SoundRecipe& recipe) { return recipe.loop && stretchesOf(recipe.family) != nullptr; }

// The two seam buffers of streamLoop and one working stretch: at 32000 Hz, (2 * 8000 + 8192) * 4 =
// 96768 bytes, however long the loop is.
std::size_t loopStretchBytes(const SoundRecipe& recipe, int sampleRate) {
    return (2 * loopSeam(recipe, sampleRate) + kStretch) * sizeof(float);
}

LoopLevel streamLoop(const SoundRecipe& recipe, int sampleRate,
                     const std::function<void(const float*, std::size_t)>& take) {
    const std::size_t length = renderedFrames(recipe, sampleRate);
    const std::size_t seam = loopSeam(recipe, sampleRate);
    const std::size_t edge = loopEdge(recipe, sampleRate);
    // The loop's start with the tail beyond its length laid over it, as foldLoop lays it.
    std::vector<float> start(seam), tail(seam);
    // First run: picks out the loop's start and the tail past its end, which lie too far apart to
    // be in hand together.
    synthesiseInStretches(recipe, sampleRate, [&](std::size_t at, float* stretch, std::size_t count) {
        copyPart(at, stretch, count, edge, start);
        copyPart(at, stretch, count, edge + length, tail);
    });
    for (std::size_t i = 0; i < seam; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(seam);
        start[i] = start[i] * w + tail[i] * (1.0f - w);
    }
    tail = {};
    // The loop itself, its folded start first, each stretch through `each` in order.
    const auto loop = [&](const auto& each) {
        synthesiseInStretches(recipe, sampleRate, [&](std::size_t at, float* stretch, std::size_t count) {
            // Clips the stretch to the loop proper; stretches wholly within an edge are skipped,
            // yet still had to be generated to bring the generator and filter to the right state.
            const std::size_t from = std::max(at, edge), to = std::min(at + count, edge + length);
            if (from >= to) return;
            // Puts the folded start in place of the raw one, so both measuring and output see the
            // finished loop.
            for (std::size_t i = from; i < std::min(to, edge + seam); ++i) stretch[i - at] = start[i - edge];
            each(stretch + (from - at), to - from);
        });
    };
    LoudestWindow loudness(sampleRate);
    float peak = 0.0f;
    // Second run, for measuring only: the gain must be known before the first sample is handed on.
    loop([&](float* samples, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            loudness.add(samples[i]);
            peak = std::max(peak, std::abs(samples[i]));
        }
    });
    LoopLevel level;
    const float db = loudness.db();
    const bool scaled = peak > 0.0f && db > -120.0f;
    if (scaled) {
        level.gain = levelGain(recipe, db, peak);
        level.peak = peak * level.gain;
    }
    // Third run, scaled and passed to `take`. The pointer is to a buffer reused for the next
    // stretch, so `take` must use or copy the samples before it returns.
    loop([&](float* samples, std::size_t count) {
        if (scaled)
            for (std::size_t i = 0; i < count; ++i) samples[i] *= level.gain;
        take(samples, count);
    });
    return level;
}

// Scaling by 32767 keeps both signs alike: -1 gives -32767, and 0.5 gives 16384 after rounding.
// Clamping first keeps the cast in range.
int16_t toPcm16(float sample) { return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)); }

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) pcm[i] = toPcm16(samples[i]);
    return pcm;
}

ScoredClip::ScoredClip(const SoundRecipe& recipe, int sampleRate, std::size_t frames, float gain)
    : recipe_(recipe), sampleRate_(sampleRate), frames_(frames), gain_(gain) {}

// Each feed starts at the tune's beginning and keeps its own place, so several sources can play
// one clip at once.
std::unique_ptr<SampleFeed> ScoredClip::open() const {
    return std::make_unique<ScoredFeed>(recipe_, sampleRate_, frames_, gain_);
}

// Loops are left out because ScoredTune fades both ends and folds no seam.
bool ScoredClip::plays(const SoundRecipe& recipe) { return recipe.family == SoundFamily::Band && !recipe.loop; }

std::vector<float> fromPcm16(const std::vector<int16_t>& pcm) {
    std::vector<float> samples(pcm.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) samples[i] = static_cast<float>(pcm[i]) / 32767.0f;
    return samples;
}

}  // namespace frontend
