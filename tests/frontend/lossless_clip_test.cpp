// The lossless form gives back every sample as it went in, from any stretch, whatever the
// signal (silence, the extremes a 16-bit sample can swing between, a tone, noise, an odd
// length), and a tone takes well under its 16-bit size.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "frontend/sound/lossless_clip.h"
#include "tests/frontend/decoded_clip_fixtures.h"

namespace {

constexpr int kRate = 32000;

std::vector<int16_t> tone(std::size_t n) {
    std::vector<int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<int16_t>(std::lround(20000.0 * std::sin(0.05 * double(i)) * std::exp(-double(i) / 20000.0)));
    return s;
}

TEST(LosslessClip, GivesBackEverySampleWhateverTheSignal) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> any(-32768, 32767);
    std::vector<int16_t> noise(3000), extremes(2500);
    for (int16_t& v : noise) v = static_cast<int16_t>(any(random));
    // From one extreme to the other every sample: the largest misses a guess can make.
    for (std::size_t i = 0; i < extremes.size(); ++i) extremes[i] = i % 2 ? int16_t{32767} : int16_t{-32768};
    const struct {
        const char* what;
        std::vector<int16_t> samples;
    } cases[] = {
        {"silence", std::vector<int16_t>(3001, 0)},
        {"extremes", extremes},
        {"tone", tone(5000)},
        {"noise", noise},
        {"one sample", {-5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const frontend::LosslessClip clip(c.samples, kRate);
        ASSERT_EQ(clip.frames(), c.samples.size());
        EXPECT_EQ(clip.decodeAll(), c.samples);
    }
}

TEST(LosslessClip, AnyStretchDecodesAsTheWholeClipDoesAndATonePacksSmall) {
    const std::vector<int16_t> samples = tone(5000);
    const frontend::LosslessClip clip(samples, kRate);
    frontend_testing::expectAnyStretchDecodesAsTheWholeClip(clip);
    EXPECT_LT(clip.bytes(), samples.size() * sizeof(int16_t) / 2);
}

}  // namespace
