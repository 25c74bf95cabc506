#pragma once
#include <optional>
#include <typeinfo>

#include "engine/base/math.h"
#include "engine/world/component.h"

namespace engine {

class Scene;

// A perspective camera looking along its object's forward axis. Screen positions are in
// pixels from the top-left corner of the application's screen.
class Camera final : public Component {
public:
    const char* typeName() const override { return "Camera"; }
    void describe(Fields& fields) override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 5000.0f;
    bool isMain = true;  // a candidate for the main camera (level data: set it through describe)

    // First active object (creation order) with an enabled main camera, or null. Asked every
    // step and frame, so the scene keeps the answer until a camera comes, goes or changes.
    static Camera* main(const Scene& scene);

    struct Ray {
        Vec3 origin;
        Vec3 direction;  // unit length
    };
    Ray screenPointToRay(const Vec2& screen, const Vec2& screenSize) const;
    // Screen position of a world point, or nothing when it lies behind the camera or
    // outside the screen.
    std::optional<Vec2> worldToScreen(const Vec3& world, const Vec2& screenSize) const;
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;

private:
    void onLiveChanged(bool live) override;
};

}  // namespace engine
