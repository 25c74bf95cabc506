#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/sound/streamed_clip.h"

namespace frontend {

// A clip kept in fewer bytes with every sample as it was: each block's samples predicted from
// the two before (or the one before, where that guesses better) and what the guess missed by
// written in a Rice code sized to the block. Tones and swells guess well, so a bell or a horn
// that the four-bit form would make hiss still takes a half to two thirds of its 16-bit size;
// noise gains least. Each block carries the samples before it, so any stretch decodes alone.
class LosslessClip : public DecodedClip {
public:
    static constexpr std::size_t kBlockFrames = 1024;

    LosslessClip(const std::vector<int16_t>& samples, int sampleRate);

    std::size_t bytes() const override;

    void decode(std::size_t first, std::size_t count, int16_t* out) const override;

private:
    struct Block {
        uint32_t bit;       // where its codes start
        int16_t before[2];  // the two samples ahead of it, the nearer first
        uint8_t order;      // 1 or 2 samples the guess is made from
        uint8_t riceBits;
    };
    std::vector<Block> blocks_;
    std::vector<uint8_t> codes_;  // the blocks' codes, bit by bit from the lowest
};

}  // namespace frontend
