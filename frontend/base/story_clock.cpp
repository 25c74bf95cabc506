#include "frontend/base/story_clock.h"

#include "engine/world/scene.h"

namespace frontend {

void StoryClock::follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime) {
    if (scene != scene_ || (scene && scene->name() != sceneName_)) {
        scene_ = scene;
        sceneName_ = scene ? scene->name() : std::string();
        act_ = Act::Ashore;
    }
    now_ = gameTime;
    if (!ship) return;
    const bool firstLook = act_ == Act::Ashore;
    const auto begin = [&](Act act) {
        act_ = act;
        began_ = firstLook ? gameTime - kLongAgo : gameTime;
    };
    if (!ship->liner) {
        // The rescue ship is steered only once the liner is gone.
        if (act_ != Act::Rescue) begin(Act::Rescue);
    } else if (ship->cruise <= 0.0f) {
        // The strike cuts the liner's engines for good; nothing else stops its cruise.
        if (act_ == Act::Ashore || act_ == Act::Sailing) begin(Act::Sinking);
    } else if (act_ == Act::Ashore) {
        act_ = Act::Sailing;
    }
}

double StoryClock::sinceActBegan() const { return act_ == Act::Sinking || act_ == Act::Rescue ? now_ - began_ : 0.0; }

}  // namespace frontend
