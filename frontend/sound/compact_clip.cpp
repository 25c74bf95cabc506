/*
 * Codes 16-bit samples as four-bit steps from a running prediction, decodes them from any frame,
 * and judges by band levels whether the result passes for the original. Encoding and decoding move
 * a Coder through the same apply(), so both sides hold the same prediction at each sample.
 * encode() keeps its place between append() calls, so where a clip is cut into stretches does not
 * change its codes. A clip filled by append() needs all its frames before decode() or passesFor()
 * covers the whole of it.
 */
#include "frontend/sound/compact_clip.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/sound/band_spectrum.h"
#include "frontend/sound/sound_synth.h"

namespace frontend {

namespace {

// The step sizes and how each code moves through them: the widely used four-bit table, whose
// steps grow by about a tenth each, so the coder follows a swell within a few samples and
// settles back as quickly.
constexpr std::array<int16_t, 89> kSteps = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 8> kStepMoves = {-1, -1, -1, -1, 2, 4, 6, 8};

// Both fields stay in range after each code, predicted within 16 bits and step within the table,
// which is what lets a BlockStart hold them in an int16_t and a uint8_t.
struct Coder {
    int predicted = 0;
    int step = 0;

    // The sample a code stands for, moving the coder on as a decoder does.
    int16_t apply(uint8_t code) {
        const int size = kSteps[static_cast<std::size_t>(step)];
        // An eighth of the step is added whatever the code, which puts the result inside the span
        // the code covers rather than at its near edge. At size 16, code 5 gives 2 + 16 + 4 = 22,
        // and the step index then moves up by 4.
        int delta = size >> 3;
        if (code & 4) delta += size;
        if (code & 2) delta += size >> 1;
        if (code & 1) delta += size >> 2;
        predicted = std::clamp(predicted + ((code & 8) ? -delta : delta), -32768, 32767);
        step = std::clamp(step + kStepMoves[code & 7], 0, static_cast<int>(kSteps.size()) - 1);
        return static_cast<int16_t>(predicted);
    }
    // The code nearest to `sample` from here.
    uint8_t code(int sample) const {
        int size = kSteps[static_cast<std::size_t>(step)];
        int diff = sample - predicted;
        uint8_t out = 0;
        if (diff < 0) {
            out = 8;
            diff = -diff;
        }
        // Tries the whole step, its half and its quarter, taking off each that fits. A difference
        // of 23 at size 16 takes 16, leaves 7, skips 8 and takes 4: code 5.
        for (uint8_t bit = 4; bit; bit >>= 1, size >>= 1)
            if (diff >= size) {
                out |= bit;
                diff -= size;
            }
        return out;
    }
};

}  // namespace

CompactClip::CompactClip(const std::vector<int16_t>& samples, int sampleRate)
    : CompactClip(samples.size(), sampleRate) {
    encode(samples.size(), [&samples](std::size_t i) { return samples[i]; });
}

CompactClip::CompactClip(const std::vector<float>& samples, int sampleRate) : CompactClip(samples.size(), sampleRate) {
    append(samples.data(), samples.size());
}

CompactClip::CompactClip(std::size_t frames, int sampleRate) : DecodedClip(frames, sampleRate) {
    blocks_.reserve((frames + kBlockFrames - 1) / kBlockFrames);
    // Zeroed because encode() ORs each nibble in; an odd count leaves the last byte half used, 5
    // frames taking 3 bytes.
    codes_.assign((frames + 1) / 2, 0);
}

void CompactClip::append(const float* samples, std::size_t count) {
    encode(count, [samples](std::size_t i) { return toPcm16(samples[i]); });
}

// The next `count` samples, `at(k)` the k-th of them.
template <class Sample16>
void CompactClip::encode(std::size_t count, const Sample16& at) {
    // coded_ never passes frames(), so the subtraction cannot wrap, and surplus samples are
    // dropped.
    count = std::min(count, frames() - coded_);
    Coder coder{codedPredicted_, codedStep_};
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t i = coded_ + k;
        // Saved before the sample is coded, so a decoder that loads it starts from the very state
        // the encoder had here.
        if (i % kBlockFrames == 0)
            blocks_.push_back({static_cast<int16_t>(coder.predicted), static_cast<uint8_t>(coder.step)});
        const uint8_t code = coder.code(at(k));
        coder.apply(code);
        codes_[i / 2] |= static_cast<uint8_t>(i % 2 ? code << 4 : code);
    }
    coded_ += count;
    codedPredicted_ = coder.predicted;
    codedStep_ = coder.step;
}

std::size_t CompactClip::bytes() const { return codes_.size() + blocks_.size() * sizeof(BlockStart); }

void CompactClip::decode(std::size_t first, std::size_t count, int16_t* out) const {
    // A code means something only from the state before it, so decoding backs up to the block's
    // start: a request for frame 1500 begins at 1024 and runs through 476 samples without writing
    // them.
    std::size_t i = first - first % kBlockFrames;
    const std::size_t end = std::min(first + count, frames());
    Coder coder;
    while (i < end) {
        if (i % kBlockFrames == 0) {
            const BlockStart& b = blocks_[i / kBlockFrames];
            coder.predicted = b.predicted;
            coder.step = b.step;
        }
        const auto code = static_cast<uint8_t>((codes_[i / 2] >> (i % 2 ? 4 : 0)) & 15);
        const int16_t sample = coder.apply(code);
        if (i >= first) *out++ = sample;
        ++i;
    }
}

}  // namespace frontend

namespace frontend {

bool CompactClip::passesFor(const std::vector<float>& original) const {
    return passesFor(BandSpectrum(original, sampleRate()));
}

bool CompactClip::passesFor(const BandSpectrum& before) const {
    constexpr float kHeardBelowLoudest = -60.0f;
    constexpr float kLevelStep = 1.0f;
    // Decoded a frame at a time as it is measured: a long clip's floats are not held twice.
    std::vector<int16_t> decoded;
    const BandSpectrum after(
        frames(),
        [&](std::size_t first, std::size_t count, float* out) {
            decoded.resize(count);
            decode(first, count, decoded.data());
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(decoded[i]) / 32767.0f;
        },
        sampleRate());
    // Bands are compared by index, so `before` has to be split into bands as `after` is. A band at
    // -20 dB may come back at -20.9 but not at -21; one at -70 may rise to -60 but no further.
    for (std::size_t b = 0; b < before.db().size(); ++b) {
        const bool heard = before.db()[b] > kHeardBelowLoudest;
        if (heard && std::abs(after.db()[b] - before.db()[b]) >= kLevelStep) return false;
        if (!heard && after.db()[b] > kHeardBelowLoudest) return false;
    }
    return true;
}

}  // namespace frontend
