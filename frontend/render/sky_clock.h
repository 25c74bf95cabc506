#pragma once
#include <optional>
#include <string>

#include "frontend/base/ship_state.h"
#include "frontend/render/environment.h"

namespace engine {
class Scene;
}

namespace frontend {

// The light of the story: a scene with the liner is sailed at dusk, and once the liner has
// struck (its engines cut) the sky sinks to a moonlit night before the lights first flicker,
// so the lit windows, the flicker, the spotlight, the fireworks and the sparks glow against
// it while the ice stays pale under the moon. When the rescue ship takes over, the dawn comes
// up over the lifeboats. Other scenes keep the day the renderer was given.
//
// It reads the scene after every frame, drawn or not, so a run that draws only now and then
// still dates the strike to the frame it happened in, and the same input gives the same sky.
class SkyClock {
public:
    // Seconds after the strike at which the sky begins to darken and is fully night.
    static constexpr double kNightFalls = 2.0;
    static constexpr double kNightIsDark = 18.0;
    // Seconds of the rescue after which the dawn has come.
    static constexpr double kDawnIsLight = 20.0;

    void follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime);
    // The light to draw with: `day` in a scene without the liner, else dusk or night.
    Environment light(const Environment& day) const;
    // 0 at dusk, 1 in the full night; 0 in a scene without the liner.
    float nightShare() const;
    // 0 in the night, 1 once the rescue's dawn has come.
    float dawnShare() const;
    bool atSea() const { return linerSeen_; }

    static Environment dusk();
    static Environment night();
    static Environment dawn();

private:
    const engine::Scene* scene_ = nullptr;  // compared, never followed
    std::string sceneName_;
    bool linerSeen_ = false;
    std::optional<double> struckAt_;
    std::optional<double> rescueAt_;
    double now_ = 0.0;
};

}  // namespace frontend
