#pragma once
#include <optional>
#include <vector>

#include "frontend/base/ship_state.h"
#include "frontend/base/story_clock.h"
#include "frontend/render/particle_batch.h"

namespace engine {
class Scene;
}

namespace frontend {

// What the strike looks like at the bow, the front end's own like the sky: for a few seconds
// after the liner strikes, spray thrown up and broken ice flying from the contact, falling
// back to the sea, and a short shake of the camera. Seen only from the frame the strike
// happened in: a window opened later shows none of it.
class StrikeEffect {
public:
    static constexpr double kSpraySeconds = 3.0;
    static constexpr double kShakeSeconds = 1.2;

    // After every frame, drawn or not.
    void follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime);
    // The sprites of this moment, in the world: spray and ice. `seaLevel` is where the ice
    // lands and goes.
    void sprites(float seaLevel, std::vector<Sprite>& spray, std::vector<Sprite>& ice) const;
    // How far the camera is thrown off its place at this moment, in metres.
    glm::vec3 shake() const;

private:
    StoryClock story_;
    bool seen_ = false;  // the strike was seen when it happened
    glm::vec3 bow_{0.0f};
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    double now_ = 0.0;
    double struck_ = 0.0;
};

}  // namespace frontend
