// A bed is captioned when it starts to be heard and when it swells well past where it was
// captioned, never merely for going on; one that went quiet is captioned again when it
// comes back.
#include <gtest/gtest.h>

#include <map>

#include "frontend/sound/bed_captions.h"

namespace {

using frontend::AmbienceBeds;
using frontend::BedCaptions;
using Act = frontend::StoryClock::Act;

// Builds one moment's levels with the beds in a fixed order. Captions are expected in that same
// order, hull before flooding when both start together.
std::array<frontend::BedLevel, AmbienceBeds::kBeds> levels(float sea, float wind, float hull, float water) {
    return {{{AmbienceBeds::kSea, sea, 1.0f},
             {AmbienceBeds::kWind, wind, 1.0f},
             {AmbienceBeds::kHull, hull, 1.0f},
             {AmbienceBeds::kFlooding, water, 1.0f}}};
}

TEST(BedCaptions, CaptionAStartAndASwellButNotABedGoingOn) {
    // Each row builds on those before it, so they cannot be reordered. A swell is judged in
    // proportion: the hull, captioned at 0.3, is silent at 0.45 (1.5 times) and captioned at 0.5
    // (1.67 times). Easing off lowers the mark: water at 0.41 is only 1.37 times its captioned
    // 0.3, but 2.7 times the 0.15 it sank to.
    const struct {
        const char* moment;
        std::array<frontend::BedLevel, AmbienceBeds::kBeds> beds;
        std::vector<std::string> captioned;
    } steps[] = {
        {"silence", levels(0, 0, 0, 0), {}},
        {"the sea starts", levels(0.8f, 0, 0, 0), {"AmbienceSea"}},
        {"the sea goes on", levels(0.8f, 0, 0, 0), {}},
        {"wind too faint to tell", levels(0.8f, 0.2f, 0, 0), {}},
        {"the wind is heard, the sea a little louder", levels(1.0f, 0.6f, 0, 0), {"AmbienceWind"}},
        {"the hull and water start together", levels(1.0f, 0.6f, 0.3f, 0.3f), {"AmbienceHull", "AmbienceFlooding"}},
        {"the hull grows, not yet a swell", levels(1.0f, 0.6f, 0.45f, 0.3f), {}},
        {"the hull swells", levels(1.0f, 0.6f, 0.5f, 0.3f), {"AmbienceHull"}},
        {"the water eases off", levels(1.0f, 0.6f, 0.5f, 0.15f), {}},
        {"and rises again from there", levels(1.0f, 0.6f, 0.5f, 0.41f), {"AmbienceFlooding"}},
        {"the wind drops away", levels(1.0f, 0.05f, 0.5f, 0.41f), {}},
        {"and comes back", levels(1.0f, 0.3f, 0.5f, 0.41f), {"AmbienceWind"}},
    };
    // One object hears all the rows, since it remembers where each bed was last captioned.
    BedCaptions captions;
    for (const auto& step : steps) EXPECT_EQ(captions.heard(step.beds), step.captioned) << step.moment;
}

TEST(BedCaptions, TheSinkingsBedsAreEachCaptionedAFewTimesOverTheWholeStory) {
    BedCaptions captions;
    std::map<std::string, int> count;
    // Time starts again at 0 for each act, but the captions carry over, so a bed that goes on from
    // one act into the next is not announced anew.
    const auto play = [&](Act act, double from, double to) {
        for (double t = from; t < to; t += 1.0 / 60.0)
            for (const std::string& clip : captions.heard(AmbienceBeds::levels(act, t))) ++count[clip];
    };
    play(Act::Ashore, 0.0, 30.0);
    play(Act::Sailing, 0.0, 120.0);
    // Comparing whole maps also proves that hull and flooding were not captioned before the
    // sinking. It must come before the loop below, where count[bed] would insert a zero entry for
    // a missing bed.
    EXPECT_EQ(count, (std::map<std::string, int>{{"AmbienceSea", 1}, {"AmbienceWind", 1}}));
    play(Act::Sinking, 0.0, 400.0);
    for (const char* bed : {AmbienceBeds::kHull, AmbienceBeds::kFlooding}) {
        EXPECT_GE(count[bed], 1) << bed;
        EXPECT_LE(count[bed], 4) << bed << ": over six and a half minutes";
    }
    EXPECT_EQ(count["AmbienceSea"], 1) << "the sea never stops nor swells much";
}

}  // namespace
