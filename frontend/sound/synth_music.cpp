// The band on deck: its tunes played from the score by a few simple instruments.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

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

void sustained(std::vector<float>& out, int rate, float at, float duration, float hz, float gain, const Wavetable& wave,
               float vibrato, float attack, Noise& noise) {
    const float r = static_cast<float>(rate);
    const float release = 0.12f;
    const auto first = static_cast<std::size_t>(at * r);
    const std::size_t last = std::min(out.size(), static_cast<std::size_t>((at + duration + release) * r));
    const float step = hz * (1.0f + 0.0015f * noise.white()) / r;
    float phase = 0.0f, vibPhase = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / r;
        float vib = 1.0f;
        if (vibrato > 0.0f) {
            vibPhase += 5.5f / r;
            if (vibPhase >= 1.0f) vibPhase -= 1.0f;
            vib += vibrato * rise(t, 0.15f, 0.2f) * std::sin(kTwoPi * vibPhase);
        }
        phase += step * vib;
        if (phase >= 1.0f) phase -= 1.0f;
        const float env = rise(t, 0.0f, attack) * fall(t, duration + release, release + 0.02f);
        out[i] += gain * env * wave(phase);
    }
}

// Struck voices: the piano's chords and the plucked bass die away on their own. The same
// note always sounds the same, so each is made once and laid down wherever it is played.
class StruckNotes {
public:
    explicit StruckNotes(int rate) : rate_(rate) {}
    void play(std::vector<float>& out, float at, float midi, float gain, int partials, float ring) {
        const auto key = std::make_pair(std::lround(midi * 100.0f) * 100 + partials, std::lround(ring * 1000.0f));
        auto it = notes_.find(key);
        if (it == notes_.end()) {
            std::vector<float> note(static_cast<std::size_t>(ring * 5.0f * static_cast<float>(rate_)), 0.0f);
            const float hz = midiToHz(midi);
            for (int k = 1; k <= partials; ++k)
                addPartial(note, rate_, 0.0f, hz * static_cast<float>(k) * (1.0f + 0.0004f * static_cast<float>(k * k)),
                           1.0f / std::pow(static_cast<float>(k), 1.2f), ring / std::sqrt(static_cast<float>(k)));
            it = notes_.emplace(key, std::move(note)).first;
        }
        const auto first = static_cast<std::size_t>(at * static_cast<float>(rate_));
        for (std::size_t i = 0; i < it->second.size() && first + i < out.size(); ++i)
            out[first + i] += gain * it->second[i];
    }

private:
    int rate_;
    std::map<std::pair<long, long>, std::vector<float>> notes_;
};

void playNote(std::vector<float>& out, int rate, Instrument instrument, float at, float duration, float midi,
              float gain, Noise& noise, StruckNotes& struck) {
    const float hz = midiToHz(midi);
    switch (instrument) {
    case Instrument::Violin: {
        static const Wavetable violin(kViolin);
        sustained(out, rate, at, duration, hz, gain, violin, 0.006f, 0.06f, noise);
        break;
    }
    case Instrument::Organ: {
        static const Wavetable organ(kOrgan);
        sustained(out, rate, at, duration, hz, gain, organ, 0.0f, 0.05f, noise);
        break;
    }
    case Instrument::Piano:
        struck.play(out, at, midi, gain, 5, 0.22f);
        break;
    case Instrument::Bass:
        struck.play(out, at, midi, gain, 4, 0.4f);
        break;
    }
}

// A little room around the band: three echoes feeding back, mixed in low.
void room(std::vector<float>& out, int rate) {
    const float r = static_cast<float>(rate);
    std::vector<float> wet(out.size(), 0.0f);
    for (float delay : {0.071f, 0.113f, 0.167f}) {
        const auto d = static_cast<std::size_t>(delay * r);
        std::vector<float> comb(out.size(), 0.0f);
        for (std::size_t i = 0; i < out.size(); ++i) comb[i] = out[i] + (i >= d ? 0.45f * comb[i - d] : 0.0f);
        for (std::size_t i = d; i < out.size(); ++i) wet[i] += comb[i - d];
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += 0.12f * wet[i];
}

}  // namespace

void band(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    const BandTune* tune = findTune(rec.tune.c_str());
    if (!tune) tune = &bandTunes().front();
    Noise noise(rec.seed);
    StruckNotes struck(rate);
    const float length = static_cast<float>(out.size()) / static_cast<float>(rate);
    const float verse = tune->beats() * tune->beatSeconds;
    // Whole verses that fit, with a breath between them; the clip's end fades what is left.
    const float pause = tune->beatSeconds * 2.0f;
    for (float start = 0.0f; start < length; start += verse + pause) {
        for (const TunePart& part : tune->parts) {
            float at = start;
            for (const TuneNote& note : part.notes) {
                const float duration = note.beats * tune->beatSeconds;
                if (note.midi > 0.0f && at < length)
                    playNote(out, rate, part.instrument, at, duration * 0.95f, note.midi, part.gain, noise, struck);
                at += duration;
            }
        }
    }
    const float r = static_cast<float>(rate);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= fall(static_cast<float>(i) / r, length, std::min(2.0f, length * 0.2f));
    room(out, rate);
}

}  // namespace frontend::synth
