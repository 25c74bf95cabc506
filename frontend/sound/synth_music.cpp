// The band on deck: its tunes played from the score by a few simple instruments.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "frontend/sound/band_player.h"
#include "frontend/sound/band_tunes.h"
#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

// Sustained voices play one cycle of their waveform from a table: a bowed string's and an
// organ's stops, as partial amplitudes.
constexpr float kViolin[] = {1.0f, 0.5f, 0.33f, 0.25f, 0.2f, 0.16f, 0.12f, 0.1f};
constexpr float kOrgan[] = {1.0f, 0.55f, 0.3f, 0.22f, 0.0f, 0.1f, 0.0f, 0.07f};

class Wavetable {
public:
    explicit Wavetable(const float* partials) : table_(kSize + 1) {
        for (std::size_t i = 0; i <= kSize; ++i) {
            const float x = kTwoPi * static_cast<float>(i) / static_cast<float>(kSize);
            float v = 0.0f;
            for (int k = 0; k < 8; ++k) v += partials[k] * std::sin(x * static_cast<float>(k + 1));
            table_[i] = v;
        }
    }
    // `phase` in cycles, 0 to 1.
    float operator()(float phase) const {
        const float x = phase * static_cast<float>(kSize);
        const auto i = std::min(static_cast<std::size_t>(x), kSize - 1);
        const float f = x - static_cast<float>(i);
        return table_[i] + f * (table_[i + 1] - table_[i]);
    }

private:
    static constexpr std::size_t kSize = 2048;
    std::vector<float> table_;
};

// A bowed or blown note's own state, carried from one stretch of the tune to the next.
struct SustainedVoice {
    float step = 0.0f;  // cycles a sample, slightly detuned from the note
    float phase = 0.0f;
    float vibPhase = 0.0f;
    const Wavetable* wave = nullptr;
    float vibrato = 0.0f;
    float attack = 0.0f;
};

// Struck voices: the piano's chords and the plucked bass, a few partials each dying away
// on their own, each a phasor turned a sample at a time as addPartial turns it, so a tune
// playing keeps only where each sounding note has got to.
struct StruckPartial {
    float re = 1.0f, im = 0.0f, env = 0.0f;
    float cw = 1.0f, sw = 0.0f, damp = 1.0f, attack = 1.0f;
    std::size_t length = 0, rampEnd = 0;  // samples from the note's start
};

std::vector<StruckPartial> strike(float midi, int partials, float ring, int rate) {
    const auto r = static_cast<float>(rate);
    const auto noteLength = static_cast<std::size_t>(ring * 5.0f * r);
    const float hz = midiToHz(midi);
    std::vector<StruckPartial> out;
    for (int k = 1; k <= partials; ++k) {
        StruckPartial p;
        const float tau = ring / std::sqrt(static_cast<float>(k));
        const float partialHz = hz * static_cast<float>(k) * (1.0f + 0.0004f * static_cast<float>(k * k));
        const float w = kTwoPi * partialHz / r;
        p.cw = std::cos(w);
        p.sw = std::sin(w);
        p.damp = std::exp(-1.0f / (tau * r));
        p.attack = 0.002f * r;
        p.env = 1.0f / std::pow(static_cast<float>(k), 1.2f);
        p.length = std::min(noteLength, static_cast<std::size_t>(tau * 5.0f * r));  // -43 dB
        p.rampEnd = std::min(p.length, static_cast<std::size_t>(p.attack) + 1);
        out.push_back(p);
    }
    return out;
}

// The note's sample `j` (from its start), the partials moved on by one.
float struckSample(std::vector<StruckPartial>& partials, std::size_t j) {
    float v = 0.0f;
    for (StruckPartial& p : partials) {
        if (j >= p.length) continue;
        v += p.im * (j < p.rampEnd ? p.env * std::min(1.0f, static_cast<float>(j) / p.attack) : p.env);
        const float turned = p.re * p.cw - p.im * p.sw;
        p.im = p.re * p.sw + p.im * p.cw;
        p.re = turned;
        p.env *= p.damp;
        if ((j & 1023u) == 0) {  // float rounding would otherwise grow or shrink the phasor
            const float m = 1.0f / std::sqrt(p.re * p.re + p.im * p.im);
            p.re *= m;
            p.im *= m;
        }
    }
    return v;
}

}  // namespace

namespace {

// A little room around the band: three echoes feeding back, mixed in low.
constexpr float kRoomDelays[] = {0.071f, 0.113f, 0.167f};
constexpr float kRoomFeedback = 0.45f;
constexpr float kRoomMix = 0.12f;

}  // namespace

struct BandPlayer::Note {
    std::size_t first = 0;  // samples of the clip it sounds over
    std::size_t last = 0;
    float duration = 0.0f;
    float gain = 0.0f;
    std::vector<StruckPartial> struck;  // none for a sustained note
    SustainedVoice sustained;
};

BandPlayer::BandPlayer(const SoundRecipe& rec, int rate, std::size_t length) : rate_(rate), length_(length) {
    const BandTune* tune = findTune(rec.tune.c_str());
    if (!tune) tune = &bandTunes().front();
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float seconds = static_cast<float>(length) / r;
    const float verse = tune->beats() * tune->beatSeconds;
    // Whole verses that fit, with a breath between them; the clip's end fades what is left.
    const float pause = tune->beatSeconds * 2.0f;
    for (float start = 0.0f; start < seconds; start += verse + pause) {
        for (const TunePart& part : tune->parts) {
            float at = start;
            for (const TuneNote& tuneNote : part.notes) {
                const float duration = tuneNote.beats * tune->beatSeconds;
                if (tuneNote.midi > 0.0f && at < seconds)
                    notes_.push_back(score(part, at, duration * 0.95f, tuneNote.midi, noise));
                at += duration;
            }
        }
    }
    fadeSeconds_ = std::min(2.0f, seconds * 0.2f);
    for (float delay : kRoomDelays) rooms_.push_back({std::vector<float>(static_cast<std::size_t>(delay * r), 0.0f)});
}

BandPlayer::~BandPlayer() = default;
BandPlayer::BandPlayer(BandPlayer&&) noexcept = default;

BandPlayer::Note BandPlayer::score(const TunePart& part, float at, float duration, float midi, Noise& noise) {
    const float r = static_cast<float>(rate_);
    Note n;
    n.first = static_cast<std::size_t>(at * r);
    n.duration = duration;
    n.gain = part.gain;
    const float hz = midiToHz(midi);
    static const Wavetable violin(kViolin);
    static const Wavetable organ(kOrgan);
    switch (part.instrument) {
    case Instrument::Violin:
    case Instrument::Organ: {
        constexpr float kRelease = 0.12f;
        const bool bowed = part.instrument == Instrument::Violin;
        n.last = std::min(length_, static_cast<std::size_t>((at + duration + kRelease) * r));
        n.sustained.step = hz * (1.0f + 0.0015f * noise.white()) / r;
        n.sustained.wave = bowed ? &violin : &organ;
        n.sustained.vibrato = bowed ? 0.006f : 0.0f;
        n.sustained.attack = bowed ? 0.06f : 0.05f;
        break;
    }
    case Instrument::Piano:
    case Instrument::Bass: {
        const bool piano = part.instrument == Instrument::Piano;
        const float ring = piano ? 0.22f : 0.4f;
        n.struck = strike(midi, piano ? 5 : 4, ring, rate_);
        n.last = std::min(length_, n.first + static_cast<std::size_t>(ring * 5.0f * static_cast<float>(rate_)));
        break;
    }
    }
    return n;
}

void BandPlayer::play(Note& n, float* out, std::size_t from, std::size_t to) const {
    const std::size_t begin = std::max(from, n.first), end = std::min(to, n.last);
    if (!n.struck.empty()) {
        for (std::size_t i = begin; i < end; ++i) out[i - from] += n.gain * struckSample(n.struck, i - n.first);
        return;
    }
    constexpr float kRelease = 0.12f;
    const float r = static_cast<float>(rate_);
    SustainedVoice& v = n.sustained;
    for (std::size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - n.first) / r;
        float vib = 1.0f;
        if (v.vibrato > 0.0f) {
            v.vibPhase += 5.5f / r;
            if (v.vibPhase >= 1.0f) v.vibPhase -= 1.0f;
            vib += v.vibrato * rise(t, 0.15f, 0.2f) * std::sin(kTwoPi * v.vibPhase);
        }
        v.phase += v.step * vib;
        if (v.phase >= 1.0f) v.phase -= 1.0f;
        const float env = rise(t, 0.0f, v.attack) * fall(t, n.duration + kRelease, kRelease + 0.02f);
        out[i - from] += n.gain * env * (*v.wave)(v.phase);
    }
}

void BandPlayer::render(float* out, std::size_t count) {
    const std::size_t from = played_, to = std::min(length_, played_ + count);
    std::fill(out, out + count, 0.0f);
    for (Note& n : notes_)
        if (n.first < to && n.last > from) play(n, out, from, to);
    const float r = static_cast<float>(rate_);
    const float seconds = static_cast<float>(length_) / r;
    for (std::size_t i = from; i < to; ++i) {
        const float dry = out[i - from] * fall(static_cast<float>(i) / r, seconds, fadeSeconds_);
        // Each echo's line holds its last delay's worth of output, the oldest where the new goes.
        float wet = 0.0f;
        for (Room& room : rooms_) {
            float& slot = room.line[i % room.line.size()];
            const float echo = slot;
            slot = dry + kRoomFeedback * echo;
            wet += echo;
        }
        out[i - from] = dry + kRoomMix * wet;
    }
    played_ = to;
}

void band(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    BandPlayer(rec, rate, out.size()).render(out.data(), out.size());
}

}  // namespace frontend::synth
