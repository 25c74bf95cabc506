#pragma once
#include <optional>

#include "frontend/base/ship_state.h"
#include "frontend/base/story_clock.h"
#include "frontend/render/environment.h"

namespace engine {
class Scene;
}

namespace frontend {

// The light of the story (see StoryClock): a scene with the liner is sailed at dusk, and
// once the liner has struck the sky sinks to a moonlit night before the lights first flicker,
// so the lit windows, the flicker, the spotlight, the fireworks and the sparks glow against
// it while the ice stays pale under the moon. When the rescue ship takes over, the dawn comes
// up over the lifeboats. Scenes without a steered ship keep the day the renderer was given.
class SkyClock {
public:
    // Seconds after the strike at which the sky begins to darken and is fully night.
    static constexpr double kNightFalls = 2.0;
    static constexpr double kNightIsDark = 18.0;
    // Seconds of the rescue after which the dawn has come.
    static constexpr double kDawnIsLight = 8.0;
    // How high the swell runs under the rescue (see Environment::swell).
    static constexpr float kRescueSwell = 3.5f;

    // After every frame, drawn or not.
    void follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime) {
        story_.follow(scene, ship, gameTime);
    }
    // The light to draw with: `day` in a scene without a steered ship, else dusk, night or dawn.
    Environment light(const Environment& day) const;
    // 0 at dusk, 1 in the full night; 0 in a scene without the liner.
    float nightShare() const;
    // 0 in the night, 1 once the rescue's dawn has come.
    float dawnShare() const;

    static Environment dusk();
    static Environment night();
    static Environment dawn();

private:
    StoryClock story_;
};

}  // namespace frontend
