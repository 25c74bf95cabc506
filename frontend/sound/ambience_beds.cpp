#include "frontend/sound/ambience_beds.h"

#include <algorithm>

namespace frontend {

namespace {
float smooth(double from, double to, double t) {
    const float x = static_cast<float>(std::clamp((t - from) / (to - from), 0.0, 1.0));
    return x * x * (3.0f - 2.0f * x);
}
}  // namespace

std::array<BedLevel, AmbienceBeds::kBeds> AmbienceBeds::levels(StoryClock::Act act, double since) {
    using Act = StoryClock::Act;
    std::array<BedLevel, kBeds> beds{
        {{kSea, 1.0f, 1.0f}, {kWind, 0.0f, 1.0f}, {kHull, 0.0f, 1.0f}, {kFlooding, 0.0f, 1.0f}}};
    switch (act) {
    case Act::Ashore:
        beds[0].gain = 1.0f;  // the sea alone under the menus
        break;
    case Act::Sailing:
    case Act::Rescue:
        beds[1].gain = 0.6f;
        break;
    case Act::Sinking: {
        // The wind rises and drops in pitch as the night falls; the hull groans from the
        // strike on, more as it settles; the sea pours in once the hull starts down.
        const float night = smooth(0.0, 20.0, since);
        beds[1].gain = 0.6f + 0.4f * night;
        beds[1].pitch = 1.0f - 0.18f * night;
        beds[2].gain = 0.3f + 0.7f * smooth(5.0, 300.0, since);
        beds[3].gain = 0.55f * smooth(55.0, 110.0, since) + 0.45f * smooth(110.0, 320.0, since);
        break;
    }
    }
    return beds;
}

}  // namespace frontend
