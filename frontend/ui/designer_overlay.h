#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "frontend/base/screen_box.h"

namespace engine {
class Camera;
class Collider;
class Scene;
}  // namespace engine

namespace frontend {

// Where a scripted timeline has got to, as the game tells it.
struct TimelineProgress {
    std::size_t step = 0;  // the step that ran last, from 0
    std::size_t steps = 0;
    double ranAt = 0.0;  // game seconds
    std::string what;
    std::optional<double> nextAt;  // none after the last step
    std::string nextWhat;
};
using TimelineReader = std::function<std::optional<TimelineProgress>(const engine::Scene&)>;

// What the physics sees, over the picture, for the people who lay out scenes: every collider
// in the world as a wireframe (solid ones in full lines, triggers dashed, those on a layer a
// tap ray looks at in a brighter, heavier line), each rigid body's velocity as an arrow (one
// second of travel), the objects the pointer's ray passes through by path, and the timeline's
// step now and next. It reads the scene and never writes to it, so the game plays the same
// with it shown or not.
class DesignerOverlay {
public:
    // Inside an ImGui frame: draws over `box` (window coordinates) as the scene's main camera
    // sees it; `pointer` is on the reference screen, `reference` its size.
    void draw(const engine::Scene* scene, const ScreenBox& box, const engine::Vec2& reference,
              const engine::Vec2& pointer, const std::optional<TimelineProgress>& timeline, double now);

    // Layers that some live script's layer mask takes in (the tap rays' layers).
    static uint32_t tapLayers(const engine::Scene& scene);
    // Distance along the ray to where it enters the collider, if it meets it.
    static std::optional<float> rayHit(const engine::Collider& collider, const engine::Vec3& origin,
                                       const engine::Vec3& direction);

private:
    struct View;
    struct Hit {
        float distance;
        std::string text;
    };
    void drawCollider(const View& view, const engine::Collider& collider, uint32_t colour, float width) const;
    void drawPanel(const engine::Scene& scene, const View& view, const std::vector<Hit>& hits,
                   const std::optional<TimelineProgress>& timeline, double now) const;
};

}  // namespace frontend
