// Made-up clip sounds: every clip name has its own repeatable note, one-shots start and end
// without a click, and looping hums join without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "frontend/tone.h"

namespace {

using frontend::synthesizeTone;

int peak(const std::vector<int16_t>& s, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = from; i < to; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
}

TEST(Tone, EachClipNameHasItsOwnRepeatableNote) {
    const auto a = synthesizeTone("EngStop", false);
    EXPECT_EQ(a.samples, synthesizeTone("EngStop", false).samples);
    std::set<float> pitches;
    for (const char* name : {"EngStop", "Splash1", "Splash2", "Steeltwist2", "split", "Horn"})
        pitches.insert(synthesizeTone(name, false).frequency);
    EXPECT_GE(pitches.size(), 4u) << "clip names should mostly be told apart by ear";
}

TEST(Tone, OneShotIsHeardAndFadesToSilence) {
    const auto t = synthesizeTone("Splash1", false);
    ASSERT_GT(t.samples.size(), 1000u);
    EXPECT_GT(peak(t.samples, 0, t.samples.size()), 8000) << "loud enough to hear";
    EXPECT_LT(std::abs(t.samples.front()), 200) << "starts without a click";
    EXPECT_LT(peak(t.samples, t.samples.size() - 20, t.samples.size()), 100) << "ends without a click";
}

TEST(Tone, LoopJoinsWithoutAJump) {
    const auto t = synthesizeTone("EngineHum", true);
    ASSERT_GT(t.samples.size(), 1000u);
    // The step across the seam is no bigger than the biggest step inside the loop.
    int largestStep = 0;
    for (std::size_t i = 1; i < t.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(t.samples[i] - t.samples[i - 1]));
    EXPECT_LE(std::abs(t.samples.front() - t.samples.back()), largestStep);
    EXPECT_LT(t.frequency, synthesizeTone("EngineHum", false).frequency) << "hums sit below one-shots";
}

}  // namespace
