#include "frontend/render/sky_clock.h"

#include <algorithm>

namespace frontend {

Environment blendEnvironment(const Environment& from, const Environment& to, float share) {
    const float t = std::clamp(share, 0.0f, 1.0f);
    Environment e = from;
    e.skyZenith = glm::mix(from.skyZenith, to.skyZenith, t);
    e.skyHorizon = glm::mix(from.skyHorizon, to.skyHorizon, t);
    e.sea = glm::mix(from.sea, to.sea, t);
    e.towardsSun = glm::normalize(glm::mix(from.towardsSun, to.towardsSun, t));
    e.sunColor = glm::mix(from.sunColor, to.sunColor, t);
    e.ambient = glm::mix(from.ambient, to.ambient, t);
    e.hazeShare = glm::mix(from.hazeShare, to.hazeShare, t);
    e.swell = glm::mix(from.swell, to.swell, t);
    return e;
}

Environment SkyClock::dusk() {
    Environment e;
    // The sun low over the sea ahead of the fleet of ice: a warm path on the water, a rose
    // haze and a sky already deep blue overhead.
    e.skyZenith = {0.13f, 0.18f, 0.38f};
    e.skyHorizon = {0.80f, 0.60f, 0.52f};
    e.sea = {0.04f, 0.11f, 0.19f};
    e.towardsSun = glm::normalize(glm::vec3(-0.35f, 0.2f, 0.92f));
    e.sunColor = {1.0f, 0.72f, 0.48f};
    e.ambient = {0.44f, 0.46f, 0.58f};
    e.hazeShare = 0.5f;
    return e;
}

Environment SkyClock::night() {
    Environment e;
    // A high moon: enough cold light that the ice reads pale against a black sea, little
    // enough that every lamp of the ship, every spark and every rocket outshines it.
    e.skyZenith = {0.008f, 0.012f, 0.035f};
    e.skyHorizon = {0.06f, 0.085f, 0.14f};
    e.sea = {0.02f, 0.045f, 0.08f};
    e.towardsSun = glm::normalize(glm::vec3(0.30f, 0.50f, 0.80f));
    e.sunColor = {0.34f, 0.40f, 0.54f};
    e.ambient = {0.11f, 0.13f, 0.19f};
    e.hazeShare = 0.6f;
    return e;
}

Environment SkyClock::dawn() {
    Environment e;
    // First light over the wreck's sea for the rescue: cool and clear, so the boats read, and
    // the long swell of the open ocean rolling under them, its faces lit and shaded by the
    // low sun.
    e.skyZenith = {0.20f, 0.30f, 0.52f};
    e.skyHorizon = {0.84f, 0.72f, 0.64f};
    e.sea = {0.05f, 0.14f, 0.23f};
    e.towardsSun = glm::normalize(glm::vec3(0.45f, 0.45f, -0.77f));
    e.sunColor = {1.0f, 0.84f, 0.66f};
    e.ambient = {0.52f, 0.55f, 0.62f};
    e.hazeShare = 0.5f;
    e.swell = kRescueSwell;
    return e;
}

namespace {
float smooth(double from, double to, double t) {
    const float x = static_cast<float>(std::clamp((t - from) / (to - from), 0.0, 1.0));
    return x * x * (3.0f - 2.0f * x);
}
}  // namespace

float SkyClock::nightShare() const {
    if (story_.act() == StoryClock::Act::Rescue) return 1.0f;
    if (story_.act() != StoryClock::Act::Sinking) return 0.0f;
    return smooth(kNightFalls, kNightIsDark, story_.sinceActBegan());
}

float SkyClock::dawnShare() const {
    return story_.act() == StoryClock::Act::Rescue ? smooth(0.0, kDawnIsLight, story_.sinceActBegan()) : 0.0f;
}

Environment SkyClock::light(const Environment& day) const {
    if (story_.act() == StoryClock::Act::Ashore) return day;
    Environment e = story_.act() == StoryClock::Act::Rescue ? blendEnvironment(night(), dawn(), dawnShare())
                                                            : blendEnvironment(dusk(), night(), nightShare());
    e.seaLevel = day.seaLevel;
    // The swell is the rescue's sea from its first moment: it does not rise with the light.
    if (story_.act() == StoryClock::Act::Rescue) e.swell = kRescueSwell;
    return e;
}

}  // namespace frontend
