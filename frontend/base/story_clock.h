#pragma once
#include <optional>
#include <string>

#include "frontend/base/ship_state.h"

namespace engine {
class Scene;
}

namespace frontend {

// Where the story stands, as the window sees it: no ship steered (menus, score screens), the
// liner sailing, the liner sinking since its strike (its cruise cut), or the rescue ship at
// work. The sky and the ambience both follow it.
//
// It reads the scene after every frame, drawn or not, so a run that draws only now and then
// still dates the strike to the frame it happened in, and the same input gives the same story.
// A window opened when the liner has already struck, or during the rescue, counts that moment
// as long begun (kLongAgo seconds), so it shows and sounds as it would have by then.
class StoryClock {
public:
    enum class Act { Ashore, Sailing, Sinking, Rescue };
    static constexpr double kLongAgo = 600.0;

    void follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime);
    Act act() const { return act_; }
    // Game seconds since the act began (the strike, the rescue); 0 in the others.
    double sinceActBegan() const;

private:
    const engine::Scene* scene_ = nullptr;  // compared, never followed
    std::string sceneName_;
    Act act_ = Act::Ashore;
    double began_ = 0.0;
    double now_ = 0.0;
};

}  // namespace frontend
