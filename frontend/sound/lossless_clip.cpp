/*
 * Packs samples into one string of bits, block by block, and unpacks any range of it. For each
 * block the constructor counts the bits that both guesses would take at each code size, then
 * writes the codes with the cheapest pair. The decoder makes the same guess from the same earlier
 * samples and adds the stored miss, so guess(), the folding and the bit order have to agree on
 * both sides.
 */
#include "frontend/sound/lossless_clip.h"

#include <algorithm>
#include <array>

namespace frontend {

namespace {

// The widest miss is 32767 - (2 * -32768 - 32767) = 131070, which folds to 262140 and fits in 18
// bits.
constexpr int kMostRiceBits = 24;  // past any miss a 16-bit sample can make

// Two samples carry a straight line onward: after 100 and then 110 the guess is 120.
int32_t guess(int order, int32_t nearer, int32_t farther) { return order == 1 ? nearer : 2 * nearer - farther; }

// Misses of either sign as one unsigned count: 0, -1, 1, -2, ... become 0, 1, 2, 3, ...
uint32_t folded(int32_t miss) {
    return miss >= 0 ? 2u * static_cast<uint32_t>(miss) : 2u * static_cast<uint32_t>(-miss) - 1u;
}
// Undoes folded(): a miss of -3 is stored as 5, and 5 comes back as -(6 / 2) = -3.
int32_t unfolded(uint32_t f) { return f % 2 ? -static_cast<int32_t>((f + 1) / 2) : static_cast<int32_t>(f / 2); }

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t bits, int count) {
        for (int i = 0; i < count; ++i) putBit((bits >> i) & 1u);
    }
    // Bits fill each byte from the lowest up, the order BitReader takes them in; a new byte starts
    // at zero, so only ones need setting.
    void putBit(uint32_t bit) {
        if (at_ % 8 == 0) out_.push_back(0);
        if (bit) out_.back() |= static_cast<uint8_t>(1u << (at_ % 8));
        ++at_;
    }
    uint32_t at() const { return static_cast<uint32_t>(at_); }

private:
    std::vector<uint8_t>& out_;
    std::size_t at_ = 0;
};

class BitReader {
public:
    BitReader(const std::vector<uint8_t>& in, std::size_t at) : in_(in), at_(at) {}
    uint32_t bit() {
        const uint32_t b = (in_[at_ / 8] >> (at_ % 8)) & 1u;
        ++at_;
        return b;
    }
    uint32_t take(int count) {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i) v |= bit() << i;
        return v;
    }

private:
    const std::vector<uint8_t>& in_;
    std::size_t at_;
};

}  // namespace

LosslessClip::LosslessClip(const std::vector<int16_t>& samples, int sampleRate)
    : DecodedClip(samples.size(), sampleRate) {
    BitWriter writer(codes_);
    std::vector<uint32_t> misses(kBlockFrames);
    for (std::size_t start = 0; start < frames(); start += kBlockFrames) {
        const std::size_t count = std::min(kBlockFrames, frames() - start);
        // The clip's first block has nothing ahead of it and starts its guesses from zeros.
        Block block{writer.at(),
                    {start >= 1 ? samples[start - 1] : int16_t{0}, start >= 2 ? samples[start - 2] : int16_t{0}},
                    1,
                    0};
        // The guess and code size that write the block in the fewest bits.
        uint64_t fewest = UINT64_MAX;
        for (uint8_t order = 1; order <= 2; ++order) {
            int32_t nearer = block.before[0], farther = block.before[1];
            for (std::size_t i = 0; i < count; ++i) {
                const int32_t s = samples[start + i];
                misses[i] = folded(s - guess(order, nearer, farther));
                farther = nearer;
                nearer = s;
            }
            for (int k = 0; k <= kMostRiceBits; ++k) {
                uint64_t bits = 0;
                // A miss costs its high part in ones, a closing zero and k low bits: 13 at k = 2
                // takes 3 + 1 + 2 = 6 bits.
                for (std::size_t i = 0; i < count; ++i) bits += (misses[i] >> k) + 1 + static_cast<uint64_t>(k);
                // Strictly fewer, so a tie keeps the pair tried first.
                if (bits < fewest) {
                    fewest = bits;
                    block.order = order;
                    block.riceBits = static_cast<uint8_t>(k);
                }
            }
        }
        int32_t nearer = block.before[0], farther = block.before[1];
        for (std::size_t i = 0; i < count; ++i) {
            const int32_t s = samples[start + i];
            const uint32_t miss = folded(s - guess(block.order, nearer, farther));
            for (uint32_t q = miss >> block.riceBits; q; --q) writer.putBit(1);
            writer.putBit(0);
            // put() writes just the low riceBits of miss, the rest being counted by the ones
            // before: 13 at 2 bits goes out as 1, 1, 1, 0, then 1, 0.
            writer.put(miss, block.riceBits);
            farther = nearer;
            nearer = s;
        }
        blocks_.push_back(block);
    }
}

std::size_t LosslessClip::bytes() const { return codes_.size() + blocks_.size() * sizeof(Block); }

void LosslessClip::decode(std::size_t first, std::size_t count, int16_t* out) const {
    const std::size_t end = std::min(first + count, frames());
    std::size_t i = first - first % kBlockFrames;
    while (i < end) {
        // Each pass begins at a block's start. Samples ahead of `first` are decoded but not
        // written, since the guesses after them build on them.
        const Block& block = blocks_[i / kBlockFrames];
        BitReader reader(codes_, block.bit);
        int32_t nearer = block.before[0], farther = block.before[1];
        const std::size_t blockEnd = std::min(i + kBlockFrames, end);
        for (; i < blockEnd; ++i) {
            uint32_t q = 0;
            while (reader.bit()) ++q;
            const uint32_t miss = (q << block.riceBits) | reader.take(block.riceBits);
            const int32_t s = guess(block.order, nearer, farther) + unfolded(miss);
            if (i >= first) *out++ = static_cast<int16_t>(s);
            farther = nearer;
            nearer = s;
        }
    }
}

}  // namespace frontend
