/*
 * Projects an object's position through the scene's main camera to a point on the configured
 * screen size. Both lookups give nothing when there is no scene, main camera, matching object or
 * projected point. A camera found by mainCamera also proves that the scene exists, so it is used
 * afterwards without another check.
 */
#include "frontend/controls/screen_point.h"

#include <limits>

#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace frontend {

namespace {
engine::Camera* mainCamera(const engine::Application& app) {
    engine::Scene* scene = app.scene();
    return scene ? engine::Camera::main(*scene) : nullptr;
}
}  // namespace

std::optional<engine::Vec2> objectOnScreen(const engine::Application& app, std::string_view name) {
    engine::Camera* camera = mainCamera(app);
    if (!camera) return std::nullopt;
    engine::GameObject* o = app.scene()->findByName(name);
    if (!o) return std::nullopt;
    return camera->worldToScreen(o->position(), app.config().screenSize);
}

std::optional<engine::Vec2> tagOnScreen(const engine::Application& app, std::string_view tag) {
    engine::Camera* camera = mainCamera(app);
    if (!camera) return std::nullopt;
    const engine::Vec2 screen = app.config().screenSize;
    const engine::Vec3 eye = camera->object().position();
    std::optional<engine::Vec2> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (engine::GameObject* o : app.scene()->findAllByTag(tag)) {
        auto p = camera->worldToScreen(o->position(), screen);
        // Objects without a screen point drop out before distances are compared, so a near one
        // cannot hide a farther one that can be touched.
        if (!p) continue;
        const float d = glm::distance(o->position(), eye);
        // The first candidate beats infinity; at equal distances the earlier one stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

}  // namespace frontend
