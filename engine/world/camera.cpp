/*
 * Finds the scene's main camera and converts between world space and screen pixels. The search
 * result is kept in the scene, and describe() and live changes drop it so that the next main()
 * call searches again. Both screen conversions take +Z as forward and the field of view as
 * vertical, widening x by the aspect ratio; the view matrix mirrors Z for GL.
 */
#include "engine/world/camera.h"

#include <cmath>

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

void Camera::describe(Fields& f) {
    f.field("fieldOfView", fieldOfView);
    f.field("nearPlane", nearPlane);
    f.field("farPlane", farPlane);
    f.field("main", isMain);
    if (attached()) scene().forgetMainCamera();  // the visitor may have written "main"
}

void Camera::onLiveChanged(bool) {
    if (attached()) scene().forgetMainCamera();
}

// A search that finds nothing is remembered too, so a scene without a main camera is not searched
// again on every call.
Camera* Camera::main(const Scene& scene) {
    if (scene.mainCameraKnown()) return scene.knownMainCamera();
    Camera* found = nullptr;
    for (const auto& o : scene.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        for (const auto& c : o->components()) {
            // An exact type check is far cheaper than a cast and enough, since nothing
            // derives from Camera.
            const Component& component = *c;
            if (typeid(component) != typeid(Camera)) continue;
            auto* cam = static_cast<Camera*>(c.get());
            if (cam->enabled() && cam->isMain) {
                found = cam;
                break;
            }
        }
        if (found) break;
    }
    scene.rememberMainCamera(found);
    return found;
}

// On a 1280x720 screen with a 60 degree view, pixel (640, 360) gives the forward axis, and (1280,
// 0) gives local (1.026, 0.577, 1) before normalising.
Camera::Ray Camera::screenPointToRay(const Vec2& screen, const Vec2& screenSize) const {
    const float aspect = screenSize.x / screenSize.y;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Normalised device coordinates; screen y grows downwards.
    const float ndcX = (screen.x / screenSize.x) * 2.0f - 1.0f;
    const float ndcY = 1.0f - (screen.y / screenSize.y) * 2.0f;
    const Vec3 local{ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f};
    const GameObject& o = object();
    return Ray{o.position(), glm::normalize(o.rotation() * local)};
}

std::optional<Vec2> Camera::worldToScreen(const Vec3& world, const Vec2& screenSize) const {
    const GameObject& o = object();
    const Vec3 local = glm::inverse(o.rotation()) * (world - o.position());
    // Tested before the divisions below, which need a depth in front of the camera. The far plane
    // plays no part here.
    if (local.z <= nearPlane) return std::nullopt;
    const float aspect = screenSize.x / screenSize.y;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float ndcX = local.x / (local.z * tanHalf * aspect);
    const float ndcY = local.y / (local.z * tanHalf);
    // Points exactly on the screen's edge still count as visible.
    if (ndcX < -1.0f || ndcX > 1.0f || ndcY < -1.0f || ndcY > 1.0f) return std::nullopt;
    return Vec2{(ndcX + 1.0f) * 0.5f * screenSize.x, (1.0f - ndcY) * 0.5f * screenSize.y};
}

glm::mat4 Camera::viewMatrix() const {
    // The engine looks down +Z; GL looks down -Z, so the view mirrors Z.
    const GameObject& o = object();
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), Vec3{1.0f, 1.0f, -1.0f});
    // The mirror applies after the move into camera space: a point 5 units ahead ends at z = -5.
    return flip * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane);
}

}  // namespace engine
