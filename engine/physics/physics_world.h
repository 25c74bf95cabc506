#pragma once
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/base/math.h"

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
//
// How the game's physics behaves here:
// - Every live body and collider is in the world; a collider belongs to the nearest enabled
//   body on its object or above it (a compound, centre of mass at the body's origin), else
//   it is static. Scale is taken as a lossy world scale: per axis on box sizes and centre
//   offsets, the largest axis on sphere radii, the cross axes on capsule radii.
// - Before each step and each query, objects moved since Bullet last saw them jump there
//   (a dynamic body keeps its velocity; a kinematic one gets the velocity of the move) and
//   changed component values are taken over.
// - Gravity, forces and drag act on velocity before Bullet's step:
//   v' = (v + (g + F / m) dt) / (1 + drag dt), the same with angularDrag for turning.
// - A pair starts when its colliders touch (distance <= 0) and lasts while Bullet keeps
//   contact points for it. Collision enter: two solid colliders, at least one on a dynamic
//   body. Trigger enter/stay/exit: a trigger and any collider, at least one with a body
//   (kinematic counts). A pair ended by a collider leaving the world (disabled, object
//   deactivated) ends with an exit for whoever is still active; if either object was
//   destroyed, nobody hears of it.
// - Events go out after the step in creation order of the objects (then component order),
//   each to every script on the collider's object and on its body's object, enabled or
//   not, while that object is active and the other party exists.
class PhysicsWorld {
public:
    // Below these speeds (units and radians per game second) for Bullet's two seconds a body
    // that nothing pushes counts as at rest and may sleep, which zeroes its velocity. Bullet's
    // own defaults (0.8 and 1.0) stopped a liner getting under way and lifeboats drifting at
    // a few centimetres a second; these stay well under anything the game moves on purpose.
    static constexpr float kRestLinearSpeed = 0.005f;
    static constexpr float kRestAngularSpeed = 0.005f;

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
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask, bool hitTriggers = false);

    // Component bookkeeping, called as colliders and bodies come, go, or change.
    void colliderChanged(Collider& collider);
    void colliderRemoved(Collider& collider);
    void bodyChanged(RigidBody& body);
    void bodyRemoved(RigidBody& body);
    // A registered collider's or body's values were marked for comparing.
    void componentEdited();
    // The placement of an object carrying a collider of its own may have changed.
    void placementMarked(const GameObject& object);

    // Raw Bullet stepping of the same world, for the engine-overhead benchmark only (the game
    // never calls it): gravity, forces and drag, then Bullet's step; no sync, no write-back,
    // no events. Bodies must have gone into Bullet through step() or a query first.
    void stepBulletOnly(float dt);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
