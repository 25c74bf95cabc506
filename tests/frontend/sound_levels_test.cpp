// The measures the offline mix is judged by, and the ambience beds that keep it from ever
// falling silent.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frontend/sound/ambience_beds.h"
#include "frontend/sound/mix_meter.h"

namespace {

using frontend::AmbienceBeds;
using Act = frontend::StoryClock::Act;

// Stereo seconds: a tone of `amplitude` per second (0 for silence), both channels.
std::vector<float> seconds(const std::vector<float>& amplitudes, int rate) {
    std::vector<float> s;
    for (float a : amplitudes)
        for (int i = 0; i < rate; ++i) {
            // 440 whole cycles fit in each second, so the phase starting again at i = 0 leaves no
            // jump where two seconds of equal amplitude meet.
            const float v = a * std::sin(2.0f * 3.14159265f * 440.0f * float(i) / float(rate));
            s.push_back(v);
            s.push_back(v);
        }
    return s;
}

TEST(MixMeter, RowsTellRmsQuietestSecondPeakAndClipping) {
    constexpr int kRate = 8000;
    // Ten seconds at 0.1, then two of silence and one that clips.
    std::vector<float> amplitudes(10, 0.1f);
    // 1.5 is past full scale, so this one second supplies the clipped samples and a peak above 0
    // dB.
    amplitudes.insert(amplitudes.end(), {0.0f, 0.0f, 1.5f});
    const auto rows = frontend::measureLoudness(seconds(amplitudes, kRate), kRate);
    ASSERT_EQ(rows.size(), 3u);  // 0-10, 10-13, all
    // A sine's RMS is its amplitude over the square root of two: 0.1 gives 0.0707, or about -23
    // dB, while its peak is 20 * log10(0.1) = -20 dB.
    EXPECT_NEAR(rows[0].rmsDb, 20.0 * std::log10(0.1 / std::sqrt(2.0)), 0.05);
    EXPECT_NEAR(rows[0].quietestSecondDb, rows[0].rmsDb, 0.05);
    EXPECT_NEAR(rows[0].peakDb, -20.0, 0.05);
    EXPECT_EQ(rows[0].clipped, 0);
    EXPECT_DOUBLE_EQ(rows[1].from, 10.0);
    EXPECT_DOUBLE_EQ(rows[1].to, 13.0);
    // Silence has to come out as the floor value itself, since the logarithm of zero has no finite
    // value.
    EXPECT_EQ(rows[1].quietestSecondDb, frontend::kSilentDb);
    EXPECT_GT(rows[1].peakDb, 0.0);
    EXPECT_GT(rows[1].clipped, 0);
    EXPECT_EQ(rows[2].clipped, rows[1].clipped);
    EXPECT_EQ(rows[2].quietestSecondDb, frontend::kSilentDb);
    // With no samples there must still be a closing row, or back() would read from an empty list.
    EXPECT_EQ(frontend::measureLoudness({}, kRate).back().rmsDb, frontend::kSilentDb);
}

TEST(AmbienceBeds, SomethingIsHeardInEveryActAndTheSinkingGrows) {
    struct Case {
        Act act;
        double since;
    };
    const Case moments[] = {{Act::Ashore, 0},    {Act::Sailing, 0},   {Act::Sinking, 0}, {Act::Sinking, 60},
                            {Act::Sinking, 200}, {Act::Sinking, 400}, {Act::Rescue, 10}};
    for (const Case& m : moments) {
        SCOPED_TRACE(m.since);
        float loudest = 0.0f;
        for (const frontend::BedLevel& b : AmbienceBeds::levels(m.act, m.since)) loudest = std::max(loudest, b.gain);
        // The gains are not summed: a single bed has to reach 0.45 by itself, even at second 0 of
        // an act.
        EXPECT_GE(loudest, 0.45f) << "no bed carries this moment";
    }
    const auto ashore = AmbienceBeds::levels(Act::Ashore, 0);
    // Beds are told apart by index alone: 0 is the sea, and the checks below take 1 as the wind, 2
    // as the hull and 3 as the water, so their order matters.
    for (std::size_t i = 1; i < AmbienceBeds::kBeds; ++i)
        EXPECT_EQ(ashore[i].gain, 0.0f) << "only the sea on the menus";

    const auto struck = AmbienceBeds::levels(Act::Sinking, 1), settling = AmbienceBeds::levels(Act::Sinking, 300);
    EXPECT_LT(settling[1].pitch, struck[1].pitch) << "the wind deepens after the strike";
    EXPECT_GT(settling[2].gain, 2.0f * struck[2].gain) << "the hull groans more as it settles";
    EXPECT_EQ(struck[3].gain, 0.0f);
    EXPECT_GT(settling[3].gain, 0.5f) << "water rushes in";
    EXPECT_EQ(AmbienceBeds::levels(Act::Rescue, 30)[2].gain, 0.0f) << "the hull is gone in the rescue";
}

}  // namespace
