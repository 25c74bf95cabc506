// Clips made on worker threads are the clips synthesis makes, sample for sample, each handed
// back once, whatever the number of workers; long ones come back in the smaller form they
// play from.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "frontend/sound/clip_maker.h"
#include "frontend/sound/compact_clip.h"
#include "frontend/sound/sound_synth.h"

namespace {

frontend::SoundRecipe recipe(const char* family, float seconds, bool loop) {
    const nlohmann::json look = {{"family", family}, {"length", seconds}};
    frontend::SoundRecipe r = frontend::recipeFor(std::string("clip_") + family, &look);
    r.loop = loop;
    return r;
}

TEST(ClipMaker, MakesEachClipAsSynthesisDoesAndHandsItBackOnce) {
    const std::map<std::string, frontend::SoundRecipe> wanted = {
        {"horn", recipe("horn", 0.9f, false)},
        {"hum~loop", recipe("engine", 0.8f, true)},
        {"splash", recipe("splash", 0.5f, false)},
        {"bell", recipe("bell", 0.8f, false)},
    };
    for (unsigned workers : {1u, 3u}) {
        SCOPED_TRACE(workers);
        frontend::ClipMaker maker(workers);
        for (const auto& [key, r] : wanted) maker.submit(key, r);
        EXPECT_EQ(maker.outstanding(), wanted.size());
        maker.waitIdle();
        std::map<std::string, frontend::MadeClip> made;
        for (frontend::MadeClip& m : maker.takeFinished()) EXPECT_TRUE(made.emplace(m.key, std::move(m)).second);
        EXPECT_TRUE(maker.takeFinished().empty());
        EXPECT_EQ(maker.outstanding(), 0u);
        ASSERT_EQ(made.size(), wanted.size());
        for (const auto& [key, r] : wanted) {
            SCOPED_TRACE(key);
            const frontend::SynthSound direct = frontend::renderSound(r);
            const frontend::MadeClip& m = made.at(key);
            EXPECT_EQ(m.sampleRate, direct.sampleRate);
            EXPECT_EQ(m.samples, frontend::toPcm16(direct.samples));
            const frontend::PeakEnvelope envelope(direct.samples, direct.sampleRate);
            EXPECT_EQ(m.envelope.length(), envelope.length());
            for (float t = 0.0f; t < envelope.length(); t += 0.05f)
                EXPECT_EQ(m.envelope.ahead(t, 0.1f), envelope.ahead(t, 0.1f)) << t;
        }
    }
}

// A streamed clip read out as a ClipStream reads it, in stretches of uneven length.
std::vector<int16_t> readOut(const frontend::StreamedClip& clip) {
    std::vector<int16_t> out;
    const std::unique_ptr<frontend::SampleFeed> feed = clip.open();
    for (std::size_t stretch = 777;; stretch = stretch == 777 ? 8192 : 777) {
        std::vector<int16_t> part(stretch);
        const std::size_t got = feed->read(part.data(), stretch);
        out.insert(out.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < stretch) return out;
    }
}

TEST(ClipMaker, LongTunesPlayFromTheirScoreClipsThatCodeWellFromACompactFormOthersWithoutLossOrWhole) {
    enum class Kept { Whole, Score, Compact, Lossless };
    const struct {
        const char* family;
        float seconds;
        bool loop;
        Kept kept;
    } cases[] = {
        {"band", 12.0f, false, Kept::Score},
        {"sea", 12.0f, true, Kept::Compact},  // a bed, made a stretch at a time
        {"wind", 3.0f, true, Kept::Compact},
        {"turbulence", 3.0f, true, Kept::Compact},
        {"groans", 6.0f, true, Kept::Compact},
        {"steel", 3.0f, false, Kept::Compact},
        // A tune too short for its score and a bell: pure tones would hiss in four bits, and
        // take fewer bytes sample for sample; a loop stays whole, its one buffer shared by
        // every source that loops it.
        {"band", 5.0f, false, Kept::Lossless},
        {"band", 12.0f, true, Kept::Whole},
        {"bell", 3.0f, false, Kept::Lossless},
        {"steel", 0.5f, false, Kept::Whole},  // too short to be worth it
        {"bell", 1.2f, false, Kept::Whole},   // saves less than a stream's buffers hold
    };
    const auto keyOf = [](const auto& c) {
        return std::string(c.family) + std::to_string(c.seconds) + (c.loop ? "~loop" : "");
    };
    frontend::ClipMaker maker(2);
    for (const auto& c : cases) maker.submit(keyOf(c), recipe(c.family, c.seconds, c.loop));
    maker.waitIdle();
    const std::vector<frontend::MadeClip> made = maker.takeFinished();
    ASSERT_EQ(made.size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(keyOf(c));
        const auto m =
            std::find_if(made.begin(), made.end(), [&](const frontend::MadeClip& x) { return x.key == keyOf(c); });
        ASSERT_NE(m, made.end());
        const frontend::SynthSound direct = frontend::renderSound(recipe(c.family, c.seconds, c.loop));
        const std::vector<int16_t> pcm = frontend::toPcm16(direct.samples);
        // However the clip is kept, the mix weighs it by the envelope of the whole clip.
        const frontend::PeakEnvelope envelope(direct.samples, direct.sampleRate);
        EXPECT_EQ(m->envelope.length(), envelope.length());
        for (float t = 0.0f; t < envelope.length(); t += 0.05f)
            EXPECT_EQ(m->envelope.ahead(t, 0.1f), envelope.ahead(t, 0.1f)) << t;
        if (c.kept == Kept::Whole) {
            EXPECT_FALSE(m->streamed);
            EXPECT_EQ(m->samples, pcm);
            continue;
        }
        ASSERT_TRUE(m->streamed);
        EXPECT_TRUE(m->samples.empty());
        EXPECT_EQ(m->streamed->frames(), pcm.size());
        if (c.kept == Kept::Score) {
            EXPECT_LT(m->streamed->bytes(), 4096u);
            // Stretch after stretch, the very samples of the whole clip.
            EXPECT_EQ(readOut(*m->streamed), pcm);
        } else if (c.kept == Kept::Lossless) {
            EXPECT_LE(m->streamed->bytes(), pcm.size() * sizeof(int16_t) * 3 / 4);
            EXPECT_EQ(readOut(*m->streamed), pcm);
        } else {
            EXPECT_LE(m->streamed->bytes(), pcm.size() * sizeof(int16_t) / 3);
            EXPECT_EQ(readOut(*m->streamed), frontend::CompactClip(pcm, direct.sampleRate).decodeAll());
        }
    }
}

TEST(ClipMaker, ClipsMadeAtOnceHoldNoMoreThanTheBudgetAndOneLargerThanItIsStillMade) {
    const frontend::SoundRecipe bed = recipe("crowd", 3.0f, false), shortOne = recipe("splash", 0.3f, false);
    const std::size_t bedBytes = frontend::ClipMaker::makingBytes(bed);
    ASSERT_GT(bedBytes, 4 * frontend::ClipMaker::makingBytes(shortOne));
    // A tune from its score and a bed made a stretch at a time hold a few stretches, not the
    // clip.
    EXPECT_LT(frontend::ClipMaker::makingBytes(recipe("band", 60.0f, false)), bedBytes);
    EXPECT_LT(frontend::ClipMaker::makingBytes(recipe("sea", 40.0f, true)), bedBytes);
    const struct {
        std::size_t budget;
        std::size_t mostAtOnce;
    } cases[] = {
        {bedBytes + bedBytes / 2, bedBytes + bedBytes / 2},  // one bed, short ones beside it
        {bedBytes / 2, bedBytes},                            // a bed alone, though past the budget
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        frontend::ClipMaker maker(4, c.budget);
        for (int i = 0; i < 4; ++i) {
            maker.submit("bed" + std::to_string(i), bed);
            maker.submit("short" + std::to_string(i), shortOne);
        }
        maker.waitIdle();
        EXPECT_EQ(maker.takeFinished().size(), 8u);
        EXPECT_LE(maker.peakBytesMaking(), c.mostAtOnce);
        EXPECT_GE(maker.peakBytesMaking(), bedBytes);
    }
}

TEST(ClipMaker, GoesAwayWithClipsStillQueued) {
    frontend::ClipMaker maker(1);
    for (int i = 0; i < 20; ++i) maker.submit("band" + std::to_string(i), recipe("band", 20.0f, false));
    // Leaving scope must not wait for twenty long clips nor crash on the queue.
}

}  // namespace
