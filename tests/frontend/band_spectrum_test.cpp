// How alike two clips sound, by their 0.4-octave band spectra: the measure itself, then the
// shipped clips held to it — different things apart, numbered variations not copies.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "frontend/sound/band_spectrum.h"
#include "frontend/sound/sound_dsp.h"
#include "sound_measure.h"

namespace {

using frontend::BandSpectrum;
constexpr int kRate = 32000;

std::vector<float> tone(float hz, float amplitude, float seconds = 1.0f) {
    // One second gives 32000 samples; a fractional count is cut down to a whole one.
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / kRate);
    return s;
}

// The seed fixes the samples, so the thresholds below are tested on the same noise in every run.
std::vector<float> noise(uint32_t seed, float seconds = 1.0f) {
    frontend::synth::Noise n(seed);
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (float& v : s) v = 0.3f * n.white();
    return s;
}

TEST(BandSpectrum, ATonesBandLeadsAndSimilarityIgnoresLevelNotShape) {
    const BandSpectrum a(tone(1000.0f, 0.5f), kRate);
    // 1 kHz lies in band floor(log2(1000 / 50) / 0.4) = 10.
    for (int b = 0; b < BandSpectrum::kBands; ++b) {
        // The comparison is strict, so the leading band cannot be held against itself.
        if (b == 10) continue;
        EXPECT_LT(a.db()[std::size_t(b)], a.db()[10]) << "band " << b;
    }
    // Levels are relative to the loudest band, which therefore sits at exactly 0 dB with all
    // others below it.
    EXPECT_EQ(a.db()[10], 0.0f);
    // The second tone has a tenth of the amplitude, 20 dB less, and must still count as the same
    // sound.
    EXPECT_NEAR(BandSpectrum::similarity(a, BandSpectrum(tone(1000.0f, 0.05f), kRate)), 1.0f, 1e-4f);
    // 4 kHz falls in band floor(log2(4000 / 50) / 0.4) = 15, five above the other tone's.
    EXPECT_LT(BandSpectrum::similarity(a, BandSpectrum(tone(4000.0f, 0.5f), kRate)), 0.8f);
    EXPECT_LT(BandSpectrum::similarity(a, BandSpectrum(noise(7), kRate)), 0.5f);
    // Different seeds share no waveform but have the same flat spectrum: the measure compares
    // spectra, not samples.
    EXPECT_GT(BandSpectrum::similarity(BandSpectrum(noise(7), kRate), BandSpectrum(noise(8), kRate)), 0.99f);
    // Silence has no shape to compare, and the result must be exactly 0 rather than NaN.
    EXPECT_EQ(BandSpectrum::similarity(a, BandSpectrum(std::vector<float>(kRate, 0.0f), kRate)), 0.0f);
}

TEST(BandSpectrum, MeasuredAStretchAtATimeItIsTheWholeClipsSpectrum) {
    // Stretches of uneven length across the frames' edges; a clip shorter than one frame.
    for (const std::size_t size : {std::size_t{kRate}, std::size_t{700}}) {
        std::vector<float> whole = noise(3);
        whole.resize(size);
        frontend::BandMeter meter(kRate);
        // The steps run 1, 4, 13, 40, 121, 364, 1093, 3280, 1655 and so on; the remainder keeps
        // them at 4093 or less and the + 1 keeps them from reaching 0, which would loop for ever.
        // For 700 samples the first six cover 543, and min() cuts the seventh to the 157 left.
        for (std::size_t at = 0, step = 1; at < size; at += step, step = step * 3 % 4093 + 1)
            meter.add(whole.data() + at, std::min(step, size - at));
        // Exact equality is meant: how a clip is cut into stretches may not alter even the last
        // bit.
        EXPECT_EQ(meter.spectrum().db(), BandSpectrum(whole, kRate).db()) << size;
    }
}

TEST(ShippedSounds, DifferentThingsAndNumberedVariationsAreTellableApart) {
    const auto recipes = sound_testing::shippedRecipes();
    const auto sounds = sound_testing::renderAll(recipes);
    std::map<std::string, BandSpectrum> spectra;
    for (const auto& [name, s] : sounds) spectra.emplace(name, BandSpectrum(s.samples, s.sampleRate));
    // at() throws on a name that is not among the shipped clips, so renaming or dropping one fails
    // here instead of skipping its pairs.
    const auto similarity = [&](const std::string& a, const std::string& b) {
        return BandSpectrum::similarity(spectra.at(a), spectra.at(b));
    };
    struct Group {
        std::vector<std::string> these, those;  // every pair across, or within `these` when `those` is empty
        float below;
    };
    const std::vector<std::string> steel = {"Steeltwist", "Steeltwist21", "Steeltwist22", "Steeltwist23"};
    const std::vector<std::string> splashes = {"Splash1",     "Splash2",     "fallsplash1",   "fallsplash2",
                                               "BodySplash1", "BodySplash2", "IceBreakWater1"};
    // Variations of one thing may be more alike (below 0.99) than different things may (below
    // 0.95).
    const Group groups[] = {
        {{"IceImpact"}, {"FireworkBang1", "FireworkBang2", "HeliCrash1", "BombBlast1"}, 0.95f},
        {steel, {"EarlyCrack1", "EarlyCrack2", "split"}, 0.95f},
        {splashes, {"LifeboatOars"}, 0.95f},
        {{"Steam11", "Steam12"}, {}, 0.99f},
        {steel, {}, 0.99f},
        {{"Splash1", "Splash2"}, {}, 0.99f},
    };
    for (const Group& g : groups)
        for (std::size_t i = 0; i < g.these.size(); ++i) {
            const std::vector<std::string>& others = g.those.empty() ? g.these : g.those;
            // Within one list, starting at i + 1 takes each pair once and never a clip with
            // itself, which would score 1: the four steel clips give six pairs.
            for (std::size_t j = g.those.empty() ? i + 1 : 0; j < others.size(); ++j)
                EXPECT_LT(similarity(g.these[i], others[j]), g.below) << g.these[i] << " and " << others[j];
        }
}

}  // namespace
