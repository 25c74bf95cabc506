/*
 * Decides, moment by moment, which ambience beds have just become worth a caption. follow()
 * updates the story clock first, then passes the levels for the current act to heard(), which
 * compares each with the level remembered for that bed.
 */
#include "frontend/sound/bed_captions.h"

#include <algorithm>

namespace frontend {

std::vector<std::string> BedCaptions::follow(const engine::Scene* scene, const std::optional<ShipState>& ship,
                                             double gameTime) {
    story_.follow(scene, ship, gameTime);
    return heard(AmbienceBeds::levels(story_.act(), story_.sinceActBegan()));
}

std::vector<std::string> BedCaptions::heard(const std::array<BedLevel, AmbienceBeds::kBeds>& levels) {
    std::vector<std::string> captions;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const float level = levels[i].gain;
        float& at = captionedAt_[i];
        if (level < kQuiet) {
            at = 0.0f;
        } else if (at == 0.0f ? level >= kHeard : level >= at * kSwell) {
            // Remembering this level sets the next threshold: a bed captioned at 0.3 is captioned
            // again at about 0.48.
            at = level;
            captions.emplace_back(levels[i].clip);
        } else if (at > 0.0f) {
            // A bed that eases off swells again from where it got to.
            at = std::min(at, std::max(level, kHeard));
        }
    }
    return captions;
}

}  // namespace frontend
