#pragma once
// Internal to the physics world: what its ray and sphere queries hand to Bullet.
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/physics/physics_internal.h"
#include "engine/world/game_object.h"

namespace engine {

// Whether a query may report anything on this collision object. Results are filtered by layer
// one collider at a time anyway; asking first spares the narrow phase on objects whose every
// collider would be turned away (a tap ray crosses the whole field of ice for one control pad).
inline bool queryMayHit(const btCollisionObject* o, LayerMask mask, bool triggers) {
    const PhysicsProxy* p = proxyOf(o);
    if (!p) return false;
    if (p->collider) return (triggers || !p->collider->applied.trigger) && mask.has(p->collider->gameObject->layer());
    for (const Collider::Impl* c : p->body->children)
        if (mask.has(c->gameObject->layer())) return true;
    return false;
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    bool triggers = false;
    Collider::Impl* hit = nullptr;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

// Bullet's ray test over the broadphase, with a box hit worked out directly: Bullet casts a
// point at a box by iterating towards the surface, which costs a tap ray crossing the field of
// ice far more than the slab test here, and lands a little short of where this one does.
void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayCallback& cb);

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    LayerMask mask;
    bool triggers = false;
    std::vector<Collider::Impl*>* found = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override;
};

}  // namespace engine
