#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "frontend/base/ship_state.h"
#include "frontend/base/story_clock.h"
#include "frontend/sound/ambience_beds.h"

namespace engine {
class Scene;
}

namespace frontend {

// When the beds under a scene are worth a caption: the sea, the wind, the hull and the water
// carry the story as much as any one-shot, but they loop for minutes, and a caption each loop
// would bury the others. A bed is captioned when it starts to be heard and again each time it
// swells well past the level it was last captioned at; one that falls quiet and comes back is
// captioned anew. It follows the story on its own clock, so the captions come with or without
// a sound device and whatever the player's sound levels.
class BedCaptions {
public:
    static constexpr float kHeard = 0.25f;  // of the bed's own loudness
    static constexpr float kQuiet = 0.1f;   // below this a bed has stopped
    static constexpr float kSwell = 1.6f;   // about 4 dB louder than when last captioned

    // The clips of the beds to caption after this frame.
    std::vector<std::string> follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime);
    // The same decision for the beds' levels at one moment, moments given in order.
    std::vector<std::string> heard(const std::array<BedLevel, AmbienceBeds::kBeds>& levels);

private:
    StoryClock story_;
    std::array<float, AmbienceBeds::kBeds> captionedAt_{};  // 0: not captioned since it was quiet
};

}  // namespace frontend
