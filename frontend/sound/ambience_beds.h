#pragma once
#include <array>

#include "frontend/base/story_clock.h"

namespace frontend {

// The looping beds under every scene, so that no moment of play is silent: the sea, and at
// sea the wind over it; once the liner has struck the wind deepens, the hull creaks and
// groans more as it settles, and water rushes in. The menus and score screens keep a quiet
// sea. Levels are gains on each bed's own loudness (its clip's recipe).
struct BedLevel {
    const char* clip;
    float gain;
    float pitch;
};

class AmbienceBeds {
public:
    static constexpr std::size_t kBeds = 4;
    static constexpr const char* kSea = "AmbienceSea";
    static constexpr const char* kWind = "AmbienceWind";
    static constexpr const char* kHull = "AmbienceHull";
    static constexpr const char* kFlooding = "AmbienceFlooding";

    // The beds' levels at a moment of the story: `since` game seconds into the act.
    static std::array<BedLevel, kBeds> levels(StoryClock::Act act, double since);
};

}  // namespace frontend
