#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/sound/streamed_clip.h"

namespace frontend {

// A long clip kept at a quarter of its 16-bit size: adaptive differential PCM, four bits a
// sample, in blocks that each carry the coder's state at their start, so any stretch decodes
// on its own. The device never holds such a clip whole; a ClipStream decodes it a little
// ahead of where the source plays.
class CompactClip : public StreamedClip {
public:
    static constexpr std::size_t kBlockFrames = 1024;

    CompactClip(const std::vector<int16_t>& samples, int sampleRate);
    // Of the 16-bit samples the floats round to, without holding those whole.
    CompactClip(const std::vector<float>& samples, int sampleRate);

    std::unique_ptr<SampleFeed> open() const override;
    std::size_t frames() const override { return frames_; }
    int sampleRate() const override { return sampleRate_; }
    std::size_t bytes() const override;

    // Samples `first` to `first + count` (within the clip) into `out`.
    void decode(std::size_t first, std::size_t count, int16_t* out) const;
    std::vector<int16_t> decodeAll() const;

    // Whether this form of `original` (the floats it was made from) would pass for it: in
    // every 0.4-octave band within 60 dB of its loudest the level moves by less than the
    // decibel an ear tells apart, and no band quieter than that rises above it as hiss. Noise,
    // steel and blasts pass; pure tones with empty high bands (a bell, the band) do not.
    bool passesFor(const std::vector<float>& original) const;

private:
    template <class Sample16>
    void encode(std::size_t frames, const Sample16& at);
    struct BlockStart {
        int16_t predicted;
        uint8_t step;
    };
    std::size_t frames_ = 0;
    int sampleRate_ = 0;
    std::vector<BlockStart> blocks_;
    std::vector<uint8_t> codes_;  // two samples a byte, the earlier in the low nibble
};

}  // namespace frontend
