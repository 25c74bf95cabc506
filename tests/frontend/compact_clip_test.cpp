// The compact form long beds are kept in: any stretch decodes as the whole clip does, and
// what it gives back stays close to what went in, at silence, at full scale and at the
// shipped beds' noise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "frontend/sound/band_spectrum.h"
#include "frontend/sound/compact_clip.h"
#include "frontend/sound/sound_synth.h"
#include "tests/frontend/decoded_clip_fixtures.h"
#include "tests/frontend/frontend_fixtures.h"

namespace {

constexpr int kRate = 32000;

double snrDb(const std::vector<int16_t>& in, const std::vector<int16_t>& out) {
    double signal = 0.0, error = 0.0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        signal += double(in[i]) * in[i];
        error += (double(out[i]) - in[i]) * (double(out[i]) - in[i]);
    }
    return error == 0.0 ? 200.0 : 10.0 * std::log10(signal / error);
}

TEST(CompactClip, AnyStretchDecodesAsTheWholeClipDoes) {
    std::vector<int16_t> samples(5000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(9000.0 * std::sin(0.013 * double(i) * (1.0 + double(i) / 4000.0)));
    frontend_testing::expectAnyStretchDecodesAsTheWholeClip(frontend::CompactClip(samples, kRate));
}

TEST(CompactClip, StaysCloseAtSilenceFullScaleAndAnOddLength) {
    const auto square = [](std::size_t n, int16_t level) {
        std::vector<int16_t> s(n);
        for (std::size_t i = 0; i < n; ++i) s[i] = (i / 40) % 2 ? level : static_cast<int16_t>(-level - 1);
        return s;
    };
    const struct {
        const char* what;
        std::vector<int16_t> samples;
        int largestError;
    } cases[] = {
        {"silence", std::vector<int16_t>(3001, 0), 0},
        // A full-scale square must neither wrap round nor ring: the coder clamps and settles.
        {"full scale", square(4097, 32767), 32767 / 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int16_t> back = frontend::CompactClip(c.samples, kRate).decodeAll();
        ASSERT_EQ(back.size(), c.samples.size());
        int largest = 0, settledLargest = 0;
        for (std::size_t i = 0; i < back.size(); ++i) {
            const int error = std::abs(int(back[i]) - c.samples[i]);
            largest = std::max(largest, error);
            // Away from each edge of the square the coder is back on the level.
            if (i % 40 > 30) settledLargest = std::max(settledLargest, error);
        }
        if (c.largestError == 0) {
            EXPECT_EQ(largest, 0);
        }
        EXPECT_LE(settledLargest, c.largestError);
    }
}

TEST(CompactClip, TheShippedBedsKeepTheirSpectrumAndMostOfTheirDetail) {
    const nlohmann::json assets = frontend_testing::shippedAssets();
    for (const char* bed : {"AmbienceSea", "AmbienceWind", "AmbienceHull", "AmbienceFlooding"}) {
        SCOPED_TRACE(bed);
        frontend::SoundRecipe r = frontend::recipeFor(bed, &assets["clips"][bed]);
        r.loop = true;
        const frontend::SynthSound sound = frontend::renderSound(r);
        const std::vector<int16_t> pcm = frontend::toPcm16(sound.samples);
        const std::vector<int16_t> back = frontend::CompactClip(pcm, sound.sampleRate).decodeAll();
        // The coding noise lies well under the bed, and under it in every band it is heard in:
        // no band's level moves by the decibel an ear could tell.
        EXPECT_GT(snrDb(pcm, back), 25.0);
        EXPECT_TRUE(frontend::CompactClip(pcm, sound.sampleRate).passesFor(sound.samples));
        const frontend::BandSpectrum before(sound.samples, sound.sampleRate);
        const frontend::BandSpectrum after(frontend::fromPcm16(back), sound.sampleRate);
        for (std::size_t b = 0; b < before.db().size(); ++b)
            if (before.db()[b] > -60.0f) {
                EXPECT_NEAR(after.db()[b], before.db()[b], 1.0f) << "band " << b;
            }
    }
}

TEST(CompactClip, APureToneWithEmptyHighBandsDoesNotPassForItself) {
    // One quiet sine, and the same under an octave of noise: the coder's hiss would stand
    // alone in the tone's empty bands, and hides under the noise.
    std::vector<float> tone(kRate * 2), noisy(kRate * 2);
    uint32_t seed = 7;
    for (std::size_t i = 0; i < tone.size(); ++i) {
        seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
        tone[i] = 0.3f * std::sin(0.05f * static_cast<float>(i));
        noisy[i] = 0.5f * tone[i] + 0.3f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    EXPECT_FALSE(frontend::CompactClip(frontend::toPcm16(tone), kRate).passesFor(tone));
    EXPECT_TRUE(frontend::CompactClip(frontend::toPcm16(noisy), kRate).passesFor(noisy));
}

}  // namespace
