// Clips made on worker threads are the clips synthesis makes, sample for sample, each handed
// back once, whatever the number of workers.
#include <gtest/gtest.h>

#include <map>

#include "frontend/sound/clip_maker.h"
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
        {"horn", recipe("horn", 1.5f, false)},
        {"hum~loop", recipe("engine", 1.0f, true)},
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

TEST(ClipMaker, GoesAwayWithClipsStillQueued) {
    frontend::ClipMaker maker(1);
    for (int i = 0; i < 20; ++i) maker.submit("band" + std::to_string(i), recipe("band", 20.0f, false));
    // Leaving scope must not wait for twenty long clips nor crash on the queue.
}

}  // namespace
