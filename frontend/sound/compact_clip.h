#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/sound/band_spectrum.h"
#include "frontend/sound/streamed_clip.h"

namespace frontend {

// A long clip kept at a quarter of its 16-bit size: adaptive differential PCM, four bits a
// sample, in blocks that each carry the coder's state at their start, so any stretch decodes
// on its own. The device never holds such a clip whole; a ClipStream decodes it a little
// ahead of where the source plays.
class CompactClip : public DecodedClip {
public:
    static constexpr std::size_t kBlockFrames = 1024;

    CompactClip(const std::vector<int16_t>& samples, int sampleRate);
    // Of the 16-bit samples the floats round to, without holding those whole.
    CompactClip(const std::vector<float>& samples, int sampleRate);
    // Of `frames` floats given a stretch at a time (`append`), for a clip never held whole.
    CompactClip(std::size_t frames, int sampleRate);
    void append(const float* samples, std::size_t count);

    std::size_t bytes() const override;

    void decode(std::size_t first, std::size_t count, int16_t* out) const override;

    // Whether this form of `original` (the floats it was made from) would pass for it: in
    // every 0.4-octave band within 60 dB of its loudest the level moves by less than the
    // decibel an ear tells apart, and no band quieter than that rises above it as hiss. Noise,
    // steel and blasts pass; pure tones with empty high bands (a bell, the band) do not.
    bool passesFor(const std::vector<float>& original) const;
    // The same, by the original's band spectrum.
    bool passesFor(const BandSpectrum& original) const;

private:
    template <class Sample16>
    void encode(std::size_t count, const Sample16& at);
    struct BlockStart {
        int16_t predicted;
        uint8_t step;
    };
    std::vector<BlockStart> blocks_;
    std::vector<uint8_t> codes_;  // two samples a byte, the earlier in the low nibble
    // Where the coder stands after the samples coded so far.
    std::size_t coded_ = 0;
    int codedPredicted_ = 0;
    int codedStep_ = 0;
};

}  // namespace frontend
