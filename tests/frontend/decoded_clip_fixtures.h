#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frontend/sound/streamed_clip.h"

namespace frontend_testing {

// Stretches of every kind a stream asks for (one sample, across a block's edge, a whole block,
// many blocks, the clip's last) decode as the same stretch of the whole clip. The clip must
// be 5000 samples long, in blocks of 1024.
inline void expectAnyStretchDecodesAsTheWholeClip(const frontend::DecodedClip& clip) {
    ASSERT_EQ(clip.frames(), 5000u);
    const std::vector<int16_t> whole = clip.decodeAll();
    const struct {
        std::size_t first, count;
    } stretches[] = {{0, 1}, {1, 1}, {1023, 2}, {1024, 1024}, {1500, 3000}, {4999, 1}, {4096, 904}};
    for (const auto& s : stretches) {
        std::vector<int16_t> part(s.count);
        clip.decode(s.first, s.count, part.data());
        EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + static_cast<std::ptrdiff_t>(s.first)))
            << s.first << "+" << s.count;
    }
}

}  // namespace frontend_testing
