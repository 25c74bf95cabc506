// The synthesised sounds, rendered offline and measured: every shipped clip to its recipe,
// families told apart by spectrum and envelope, the band's tunes note by note, the loudest
// sounds where they belong, and the sinking's busiest stretch mixed without clipping.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/sound/band_tunes.h"
#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_mix.h"
#include "sound_measure.h"

namespace {

using frontend::SoundFamily;
using frontend::SoundRecipe;
using namespace sound_testing;

constexpr int kRate = frontend::kSynthRate;

// The clip name is built from the family, so a family gets the same name, and with it the same
// sound, in each test that asks for it.
SoundRecipe recipeOf(const char* family) {
    const nlohmann::json look = {{"family", family}};
    return frontend::recipeFor(std::string("clip_") + family, &look);
}

TEST(ShippedSounds, EveryClipIsMadeToItsRecipeAndTheImpactAndHornsLead) {
    std::vector<std::string> problems;
    const auto recipes = shippedRecipes(&problems);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    const auto sounds = renderAll(recipes);
    std::map<std::string, float> loudness;
    for (const auto& [name, s] : sounds) {
        SCOPED_TRACE(name);
        const SoundRecipe& r = recipes.at(name);
        // Knock is what a name with no known family falls back to, so finding it here means the
        // entry named none.
        EXPECT_NE(r.family, SoundFamily::Knock) << "every shipped clip names its family";
        EXPECT_NEAR(static_cast<float>(s.samples.size()) / kRate, r.seconds, 1.0f / kRate);
        float peak = 0.0f;
        for (float v : s.samples) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, frontend::kSoundCeiling + 1e-6f) << "no clip clips";
        EXPECT_LT(std::abs(s.samples.front()), 0.01f) << "starts without a click";
        EXPECT_LT(std::abs(s.samples.back()), 0.01f) << "ends without a click";
        loudness[name] = frontend::loudestWindowDb(s.samples, kRate);
        // Clips reach their loudness unless their peaks would clip first.
        EXPECT_LE(loudness[name], r.loudness + 0.1f);
        // A clip with sharp peaks may stop short of its target, by 8 dB at most: one asked for at
        // -18 may measure anywhere from -26 to -17.9.
        EXPECT_GE(loudness[name], r.loudness - 8.0f);
    }
    for (const auto& [name, db] : loudness) {
        // The impact would fail a strict comparison with itself. The at() lookups throw if
        // IceImpact or either horn leaves the catalogue, so renaming those clips means changing
        // this test.
        if (name == "IceImpact") continue;
        EXPECT_LT(db, loudness.at("IceImpact")) << name << " is louder than the iceberg impact";
        // Blasts belong to the combat range, where they may rival a horn; nothing else does.
        if (recipes.at(name).family == SoundFamily::Horn || recipes.at(name).family == SoundFamily::Explosion) continue;
        for (const char* horn : {"ShipHorn1", "ShipHorn2"})
            EXPECT_LT(db, loudness.at(horn)) << name << " drowns " << horn;
    }
}

// What each family must sound like: spectral centroid (Hz), seconds to its peak, and the
// share of its energy in its second half (struck sounds near 0, steady ones near 0.5).
struct Character {
    const char* family;
    float centroidMin, centroidMax;
    float toPeakMin, toPeakMax;
    float lateMin, lateMax;
};

TEST(SoundFamilies, EachHasItsOwnCharacter) {
    const Character table[] = {
        {"horn", 120, 600, 0.25f, 1.5f, 0.3f, 0.55f},  // deep, swelling, held, fading
        {"bell", 300, 3000, 0.0f, 0.1f, 0.0f, 0.15f},  // struck, rings out
        {"telegraph", 900, 4000, 0.0f, 1.0f, 0.0f, 0.35f},
        {"steel", 150, 900, 0.3f, 2.0f, 0.3f, 0.6f},       // low and slow
        {"crack", 1500, 9000, 0.0f, 0.1f, 0.0f, 0.2f},     // sharp reports
        {"steam", 3000, 12000, 0.0f, 0.5f, 0.25f, 0.55f},  // hiss
        {"splash", 800, 5000, 0.0f, 0.1f, 0.0f, 0.15f},    // a burst
        {"crowd", 250, 1500, 0.0f, 3.0f, 0.3f, 0.6f},
        {"band", 400, 3000, 0.0f, 10.0f, 0.35f, 0.6f},
        {"sparks", 2500, 12000, 0.0f, 1.0f, 0.2f, 0.6f},
        {"impact", 400, 3000, 0.0f, 0.3f, 0.12f, 0.45f},    // steel grinding along ice: long and rough
        {"engine", 40, 300, 0.0f, 4.0f, 0.45f, 0.55f},      // a steady low hum
        {"enginestop", 100, 3000, 0.0f, 0.3f, 0.0f, 0.2f},  // dies away
        {"drips", 1000, 6000, 0.0f, 5.0f, 0.15f, 0.85f},    // sparse drops anywhere
        {"turbulence", 150, 1200, 0.2f, 2.0f, 0.3f, 0.6f},
    };
    for (const Character& c : table) {
        SCOPED_TRACE(c.family);
        const auto s = frontend::renderSound(recipeOf(c.family));
        const float centroid = spectralCentroid(s.samples, kRate);
        EXPECT_GE(centroid, c.centroidMin);
        EXPECT_LE(centroid, c.centroidMax);
        // Times to the peak come in steps of 0.05 s, the envelope's block, so a limit of 0.1
        // admits only the first three blocks.
        const float toPeak = secondsToPeak(s.samples, kRate);
        EXPECT_GE(toPeak, c.toPeakMin);
        EXPECT_LE(toPeak, c.toPeakMax);
        const float late = lateEnergy(s.samples);
        EXPECT_GE(late, c.lateMin);
        EXPECT_LE(late, c.lateMax);
    }
}

TEST(SoundFamilies, NoTwoSoundAlike) {
    // A regression to one sound for all would put every family at one point.
    const char* families[] = {"horn",    "bell",       "telegraph", "steel",     "crack",  "steam",      "splash",
                              "crowd",   "screams",    "band",      "fireworks", "sparks", "impact",     "lifeboat",
                              "engine",  "enginestop", "bubbles",   "drips",     "debris", "turbulence", "explosion",
                              "gunshot", "rocket",     "siren",     "knock"};
    struct Point {
        const char* family;
        float logCentroid, toPeak, late, seconds;
    };
    std::vector<Point> points;
    for (const char* f : families) {
        const auto s = frontend::renderSound(recipeOf(f));
        // The logarithm measures pitch in octaves, so 200 against 400 Hz counts as much as 2000
        // against 4000.
        points.push_back({f, std::log2(spectralCentroid(s.samples, kRate)), secondsToPeak(s.samples, kRate),
                          lateEnergy(s.samples), static_cast<float>(s.samples.size()) / kRate});
    }
    for (std::size_t a = 0; a < points.size(); ++a)
        for (std::size_t b = a + 1; b < points.size(); ++b) {
            const Point &p = points[a], &q = points[b];
            // Differences add up in mixed units: octaves, seconds to the peak, twice the late
            // share and a tenth of the length. Centroids of 1000 and 1050 Hz give 0.07, and late
            // shares of 0.10 and 0.15 add 0.10; with the rest equal that is 0.17, just enough to
            // pass.
            const float d = std::abs(p.logCentroid - q.logCentroid) + std::abs(p.toPeak - q.toPeak) +
                            2.0f * std::abs(p.late - q.late) + 0.1f * std::abs(p.seconds - q.seconds);
            EXPECT_GT(d, 0.15f) << p.family << " and " << q.family << " sound alike";
        }
}

TEST(BandMusic, PlaysItsTunesNoteByNote) {
    for (const frontend::BandTune& tune : frontend::bandTunes()) {
        SCOPED_TRACE(tune.name);
        SoundRecipe r = recipeOf("band");
        r.tune = tune.name;
        r.seconds = tune.beats() * tune.beatSeconds + 1.0f;
        const auto s = frontend::renderSound(r);
        // Within each melody note, its own pitch outweighs the semitones either side.
        int heard = 0, notes = 0;
        float at = 0.0f;
        // The first part is taken as the melody. Any further parts sound in the same render and
        // can mask a note, so not every note has to stand out.
        for (const frontend::TuneNote& n : tune.parts.front().notes) {
            const float duration = n.beats * tune.beatSeconds;
            // A pitch of zero or below is a rest: it is not measured or counted, but its beats
            // still move the time on, or each later window would sit too early.
            if (n.midi > 0.0f) {
                // The window skips the first 0.08 s, when the note before may still ring, and the
                // last 15% of the note. A note of 0.5 s is weighed from 0.08 to 0.425 s after its
                // start.
                const auto from = static_cast<std::size_t>((at + 0.08f) * kRate);
                const auto to = static_cast<std::size_t>((at + duration * 0.85f) * kRate);
                const float hz = frontend::synth::midiToHz(n.midi);
                const float own = powerAt(s.samples, kRate, hz, from, to);
                // 1.0595 is close to the twelfth root of two, one semitone: for 440 Hz the
                // neighbours are about 466 and 415 Hz.
                const float sharp = powerAt(s.samples, kRate, hz * 1.0595f, from, to);
                const float flat = powerAt(s.samples, kRate, hz / 1.0595f, from, to);
                heard += own > 2.0f * std::max(sharp, flat) ? 1 : 0;
                ++notes;
            }
            at += duration;
        }
        // Integer division rounds the threshold down: 24 notes ask for 19.
        EXPECT_GE(heard, notes * 8 / 10) << heard << " of " << notes << " melody notes stand out";
    }
}

TEST(SoundRecipe, NamesWhatIsWrongWithAnEntry) {
    struct Case {
        const char* entry;
        const char* says;
    };
    const Case cases[] = {
        {R"({"family": "kazoo"})", R"(clip "Bad": "family" names no sound family)"},
        {R"({"family": 3})", R"("family" must be a text)"},
        {R"({"length": -1})", R"("length" must be a number from 0.05 to 600)"},
        {R"({"length": "long"})", R"("length" must be a number)"},
        {R"({"loudness": 3})", R"("loudness" must be a number from -60 to -1)"},
        {R"({"voices": 2.5})", R"("voices" must be a whole number)"},
        {R"({"family": "band", "tune": "polka"})", R"("tune" names no tune the band knows (waltz, minor_waltz, hymn))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<std::string> problems;
        const nlohmann::json look = nlohmann::json::parse(c.entry);
        const SoundRecipe r = frontend::recipeFor("Bad", &look, &problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.says), std::string::npos) << problems[0];
        // What is wrong is left at the default, never used.
        EXPECT_GT(r.seconds, 0.0f);
        // -1 is the top of the allowed range, so the entry asking for a loudness of 3 would fail
        // here if its value got through; the check above does the same for a length of -1.
        EXPECT_LE(r.loudness, -1.0f);
    }
}

TEST(SoundRecipe, AClipWithoutAFamilyGetsOneFromItsName) {
    const std::pair<const char*, SoundFamily> cases[] = {
        {"ShipHorn2", SoundFamily::Horn},       {"fallsplash1", SoundFamily::Splash},
        {"DebrisCrash1", SoundFamily::Debris},  {"peoplefallsplit", SoundFamily::Crowd},
        {"SparkCrackle1", SoundFamily::Sparks}, {"EngStop", SoundFamily::EngineStop},
        {"EngineHum", SoundFamily::Engine},     {"warningbell", SoundFamily::Bell},
        {"HomingRocket", SoundFamily::Rocket},  {"Explosion2", SoundFamily::Explosion},
        {"TurretGun", SoundFamily::Gunshot},    {"hitseadel", SoundFamily::Splash},
        {"RangeSiren1", SoundFamily::Siren},    {"Whatever", SoundFamily::Knock},
    };
    // A null entry leaves only the name to go by. Some names hold more than one clue, such as
    // SparkCrackle1 with both spark and crack, so a change to the matching must keep which of them
    // wins.
    for (const auto& [name, family] : cases) EXPECT_EQ(frontend::recipeFor(name, nullptr).family, family) << name;
    // The same name makes the same sound; another name of the family a different one.
    const nlohmann::json steel = {{"family", "steel"}};
    // Whole sample lists are compared, so any randomness has to come from the recipe; a generator
    // shared between renders would break this.
    EXPECT_EQ(frontend::renderSound(frontend::recipeFor("Steeltwist21", &steel)).samples,
              frontend::renderSound(frontend::recipeFor("Steeltwist21", &steel)).samples);
    EXPECT_NE(frontend::renderSound(frontend::recipeFor("Steeltwist21", &steel)).samples,
              frontend::renderSound(frontend::recipeFor("Steeltwist22", &steel)).samples);
}

TEST(SoundLoop, JoinsEndToStartWithoutAJump) {
    for (const char* family : {"engine", "steam", "crowd"}) {
        SCOPED_TRACE(family);
        SoundRecipe r = recipeOf(family);
        r.loop = true;
        const auto s = frontend::renderSound(r);
        ASSERT_EQ(s.samples.size(), static_cast<std::size_t>(r.seconds * kRate));
        float largest = 0.0f;
        // The largest step between neighbouring samples is the yardstick for the wrap: if it is
        // 0.05, the last and first sample may differ by 0.05 at most.
        for (std::size_t i = 1; i < s.samples.size(); ++i)
            largest = std::max(largest, std::abs(s.samples[i] - s.samples[i - 1]));
        EXPECT_LE(std::abs(s.samples.front() - s.samples.back()), largest);
        // And nothing fades at the seam: the loop is as loud there as anywhere.
        const auto env = envelope(s.samples, kRate, 0.1f);
        EXPECT_GT(env.front(), 0.3f * *std::max_element(env.begin(), env.end()));
        EXPECT_GT(env.back(), 0.3f * *std::max_element(env.begin(), env.end()));
    }
}

TEST(SoundLoop, ABedMadeAStretchAtATimeIsTheWholeLoopSampleForSample) {
    // Beds of each family that makes its sound in stretches, one shorter than its seam and
    // one longer than a stretch, the loudness set beyond the ceiling so that the peak decides.
    const struct {
        SoundFamily family;
        float seconds;
        float loudness;
    } cases[] = {
        {SoundFamily::Sea, 3.0f, -18.0f},
        {SoundFamily::Wind, 0.1f, -21.0f},
        {SoundFamily::Turbulence, 1.3f, 0.0f},
        {SoundFamily::Groans, 6.0f, -20.0f},
    };
    for (const auto& c : cases) {
        SoundRecipe r;
        r.family = c.family;
        r.seconds = c.seconds;
        r.loudness = c.loudness;
        r.seed = 5;
        r.loop = true;
        SCOPED_TRACE(frontend::familyName(c.family));
        ASSERT_TRUE(frontend::loopsInStretches(r));
        std::vector<float> streamed;
        std::size_t stretches = 0;
        const frontend::LoopLevel level =
            frontend::streamLoop(r, frontend::kSynthRate, [&](const float* s, std::size_t n) {
                streamed.insert(streamed.end(), s, s + n);
                ++stretches;
            });
        const frontend::SynthSound whole = frontend::renderSound(r);
        // Equality is exact, with no tolerance, so both ways of rendering have to do the same
        // arithmetic in the same order.
        EXPECT_EQ(streamed, whole.samples);
        // The gain applies to the whole loop, so it has to be settled before the first stretch is
        // handed out and cannot follow the peak of one stretch alone.
        EXPECT_EQ(level.gain, whole.gain);
        EXPECT_EQ(level.peak, whole.peak);
        // The 0.1 s bed may arrive in one piece; the longer ones must come in several, or the test
        // would say nothing about joining them.
        if (c.seconds > 1.0f) {
            EXPECT_GT(stretches, 1u);
        }
    }
    SoundRecipe once;
    once.family = SoundFamily::Sea;
    EXPECT_FALSE(frontend::loopsInStretches(once)) << "only loops";
    once.loop = true;
    once.family = SoundFamily::Horn;
    EXPECT_FALSE(frontend::loopsInStretches(once)) << "only families that make their sound in stretches";
}

TEST(ShippedSounds, TheSinkingMixesWithoutClippingOrBuryingAnything) {
    // Every sound of the crash demo's sinking, heard from where it plays (the worst case),
    // mixed frame by frame through the bus as the player does.
    std::ifstream in(std::string(VALDORA_SOURCE_DIR) + "/tests/fixtures/sinking_sounds.txt");
    struct Cue {
        float at;
        std::string clip;
        float volume;
    };
    std::vector<Cue> cues;
    // Blank lines and lines starting with # are skipped; the others hold a time in seconds, a clip
    // name and a volume. They have to be in order of time, because the first and last cue set the
    // span of the mix.
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Cue c;
        fields >> c.at >> c.clip >> c.volume;
        cues.push_back(c);
    }
    // Also stops the test when the file could not be opened, before front() and back() are used on
    // an empty list.
    ASSERT_GT(cues.size(), 50u);
    const auto recipes = shippedRecipes();
    std::map<std::string, SoundRecipe> used;
    // A clip is rendered once however many cues play it, and at() throws for one the catalogue
    // does not have.
    for (const Cue& c : cues) used[c.clip] = recipes.at(c.clip);
    const auto sounds = renderAll(used);
    std::map<std::string, frontend::PeakEnvelope> envelopes;
    for (const auto& [name, s] : sounds) envelopes[name] = frontend::PeakEnvelope(s.samples, kRate);

    const float start = cues.front().at, end = cues.back().at + 70.0f;
    const auto frames = static_cast<std::size_t>((end - start) * 60.0f);
    const std::size_t perFrame = kRate / 60;
    std::vector<float> mix(frames * perFrame, 0.0f);
    frontend::MixBus bus;
    float lowest = 1.0f, hottestUnmixed = 0.0f;
    std::vector<float> gains;
    for (std::size_t f = 0; f < frames; ++f) {
        const float now = start + static_cast<float>(f) / 60.0f;
        std::vector<float> peaks;
        // The envelope looks 0.1 s ahead, about six frames, so the gain is already down when a
        // peak arrives. A clip that has run out gives 0.
        for (const Cue& c : cues)
            if (c.at <= now) peaks.push_back(envelopes.at(c.clip).ahead(now - c.at, 0.1f) * c.volume);
        const float heard = frontend::MixBus::combined(peaks);
        const float gain = bus.update(peaks, 1.0f / 60.0f);
        lowest = std::min(lowest, gain);
        gains.push_back(gain);
        for (const Cue& c : cues) {
            // A cue that begins within this frame is let in too. Its offset is negative, and the k
            // >= 0 test holds it back until its moment: at a rate of 48000, a cue 0.01 s into the
            // frame has an offset of about -480 and starts near i = 480.
            if (c.at > now + 1.0f / 60.0f) continue;
            const auto& s = sounds.at(c.clip).samples;
            const auto offset = static_cast<long>((now - c.at) * kRate);
            for (std::size_t i = 0; i < perFrame; ++i) {
                const long k = offset + static_cast<long>(i);
                if (k >= 0 && k < static_cast<long>(s.size()))
                    mix[f * perFrame + i] += gain * c.volume * s[static_cast<std::size_t>(k)];
            }
        }
        hottestUnmixed = std::max(hottestUnmixed, heard);
    }
    float peak = 0.0f;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 1.0f) << "the mix clips";
    EXPECT_GT(hottestUnmixed, 1.0f) << "this stretch is busy enough to need the bus";
    // Heard from the hull itself, the break is the busiest moment; even there everything
    // stays within 10 dB of its own level, and most of the sinking plays untouched.
    EXPECT_GE(lowest, 0.3f);
    // Time order no longer matters from here: sorted, the middle entry is the median gain, and the
    // one a tenth of the way up is the level that about nine frames in ten reach or pass.
    std::sort(gains.begin(), gains.end());
    EXPECT_GE(gains[gains.size() / 2], 0.8f) << "the bus holds the sinking down most of the time";
    EXPECT_GE(gains[gains.size() / 10], 0.6f);
}

TEST(MixBus, TurnsDownAtOnceAndComesBackSlowly) {
    frontend::MixBus bus(0.9f, 1.0f);
    EXPECT_FLOAT_EQ(bus.update({0.3f, 0.2f}, 0.016f), 1.0f);
    // 0.9 is the ceiling: a peak of 1.8 needs 0.9 / 1.8 = 0.5, reached in a single update.
    EXPECT_FLOAT_EQ(bus.update({1.8f}, 0.016f), 0.5f);
    const float back = bus.update({0.5f}, 0.1f);
    EXPECT_GT(back, 0.5f);
    EXPECT_LT(back, 0.6f);
    // 600 updates of 0.016 s are 9.6 s, time enough to recover fully; the silent second voice must
    // not hold the gain down.
    for (int i = 0; i < 600; ++i) bus.update({0.5f, 0.0f}, 0.016f);
    EXPECT_NEAR(bus.gain(), 1.0f, 1e-3f);
    // Two voices at 0.6 count for more than one and less than their plain sum.
    const float two = frontend::MixBus::combined({0.6f, 0.6f});
    EXPECT_GT(two, 0.9f);
    EXPECT_LT(two, 1.2f);
    // Within the reach of 15 the gain is full; past it, it falls as reach over distance, 15 / 60 =
    // 0.25. The distance stops counting at 1500, so the farthest sound keeps 15 / 1500 = 0.01.
    EXPECT_FLOAT_EQ(frontend::distanceGain(5.0f, 15.0f, 1500.0f), 1.0f);
    EXPECT_FLOAT_EQ(frontend::distanceGain(60.0f, 15.0f, 1500.0f), 0.25f);
    EXPECT_FLOAT_EQ(frontend::distanceGain(1e6f, 15.0f, 1500.0f), 0.01f);
}

}  // namespace
