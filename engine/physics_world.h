#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/asset_refs.h"
#include "engine/math.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class Scene;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* object = nullptr;  // the collider's own object; its tag is what scripts read
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

// The scene's Bullet world. Bullet types stay behind this interface.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void setGravity(const Vec3& g);

    // One fixed step: moved transforms go into Bullet (a script's displacement teleports
    // the body), Bullet steps, dynamic bodies are written back, then collision enter and
    // trigger enter/stay/exit reach the scripts of both parties, enabled or not.
    void step(float dt);

    // Nearest collider along the ray within `maxDistance` (infinite by default) on a layer of
    // `mask`; triggers only when asked.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, LayerMask mask,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      bool hitTriggers = false);
    // Colliders touching the sphere, in creation order of their objects.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                         bool hitTriggers = false);

    // Component bookkeeping, called as colliders and bodies come, go, or change.
    void colliderChanged(Collider& collider);
    void colliderRemoved(Collider& collider);
    void bodyChanged(RigidBody& body);
    void bodyRemoved(RigidBody& body);

    // Raw Bullet stepping of the same world, for the engine-overhead benchmark.
    void stepBulletOnly(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
