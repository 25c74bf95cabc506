#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"

namespace engine {
class Scene;
}

namespace valdora {

// What a reload of a scene keeps of the one it replaces: the view the player looks through
// (each view switcher's showing pair, shown again by pressing its own button handler), and,
// when asked, where the liner is on its course.
class SceneMemory {
public:
    static SceneMemory of(const engine::Scene& scene, bool keepPose);

    // Right after the new scene is built, before its scripts start.
    void restorePose(engine::Scene& scene) const;
    // Once its scripts have started (they pick their first view then).
    void restoreView(engine::Scene& scene) const;

private:
    struct ShownView {
        std::string object;  // path of the switcher's object
        std::string script;
        std::string handler;
    };
    struct Pose {
        std::string object;
        engine::Vec3 position;
        engine::Quat rotation;
    };
    std::vector<ShownView> views_;
    std::optional<Pose> liner_;
};

}  // namespace valdora
