/*
 * Reads a decodable clip from its start, either through a feed that remembers its place or in one
 * go.
 */
#include "frontend/sound/streamed_clip.h"

#include <algorithm>

namespace frontend {

namespace {
class DecodingFeed : public SampleFeed {
public:
    explicit DecodingFeed(const DecodedClip& clip) : clip_(clip) {}
    std::size_t read(int16_t* out, std::size_t count) override {
        // At the end this leaves 0, and decode is never asked for samples beyond the clip.
        count = std::min(count, clip_.frames() - at_);
        clip_.decode(at_, count, out);
        at_ += count;
        return count;
    }

private:
    // Borrowed, so the clip must outlive its feeds.
    const DecodedClip& clip_;
    std::size_t at_ = 0;
};
}  // namespace

std::unique_ptr<SampleFeed> DecodedClip::open() const { return std::make_unique<DecodingFeed>(*this); }

std::vector<int16_t> DecodedClip::decodeAll() const {
    std::vector<int16_t> out(frames());
    decode(0, out.size(), out.data());
    return out;
}

}  // namespace frontend
