#include "engine/physics/physics_queries.h"

#include "engine/physics/physics_contacts.h"

namespace engine {

namespace {

constexpr btScalar kOverlapTouching = 1e-4f;

}  // namespace

bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return queryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const PhysicsProxy* p = proxyOf(r.m_collisionObject);
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider::Impl* c = p ? colliderAt(*p, child) : nullptr;
    // A body's colliders may sit on objects of different layers.
    if (!c || !mask.has(c->self.object().layer())) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
}

bool OverlapCallback::needsCollision(btBroadphaseProxy* proxy) const {
    return queryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
}

btScalar OverlapCallback::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                          const btCollisionObjectWrapper* w1, int, int index1) {
    if (cp.getDistance() > kOverlapTouching) return 0;
    const bool probeFirst = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
    const PhysicsProxy* p = proxyOf(other);
    Collider::Impl* c = p ? colliderAt(*p, probeFirst ? index1 : index0) : nullptr;
    if (c && mask.has(c->self.object().layer())) found->push_back(c);
    return 0;
}

}  // namespace engine
