/*
 * Runs ray casts and overlap tests against a Bullet world and turns what they meet into colliders.
 * castRay() sends RayOverBroadphase through the broadphase; for each object the RayCallback
 * accepts, it tries a box directly with enterBox() and leaves other shapes and undecided boxes to
 * Bullet. Both ways report to RayCallback::addSingleResult(), whose closest fraction limits the
 * rest of the cast. OverlapCallback instead appends the touching colliders to the caller's list.
 * Both callbacks filter whole objects first and single colliders again when a result arrives.
 */
#include "engine/physics/physics_queries.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/physics_contacts.h"

namespace engine {

namespace {

// Contacts can be reported across a small gap. One of 0.00005 still counts as touching, one of
// 0.001 does not, and overlap has a negative distance.
constexpr btScalar kOverlapTouching = 1e-4f;

}  // namespace

// Replaces Bullet's own group and mask test. RayOverBroadphase::process() reads the shape and
// placement after this call, so freshen() comes before both are used.
bool RayCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!queryMayHit(o, mask, triggers)) return false;
    freshen(o);
    return true;
}

// Overwrites the stored hit without comparing, so callers must pass only hits nearer than
// m_closestHitFraction. A refused collider returns that fraction unchanged, and objects behind it
// can still be hit.
btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    const PhysicsProxy* p = proxyOf(r.m_collisionObject);
    // For a compound shape Bullet puts the child's index in m_triangleIndex; a result without
    // shape info gives -1.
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

namespace {

// Where a ray from `from` to `to` (world) first enters a box, as a fraction of the way, and
// the face's outward normal in the world. A ray that starts inside or on the box, grazes an
// edge or a face, or ends about where it would enter is left to Bullet's own cast, as are
// values that are not numbers.
enum class BoxRay { Hit, Miss, Undecided };

// Cuts the ray against the box's three pairs of faces in the box's own frame: it is inside from
// the latest entry to the earliest exit. For half extents of 1 and a ray from x = -3 to x = 3
// through the centre, entry is at 2/6 and exit at 4/6, so the fraction is 1/3 and the normal -x.
BoxRay enterBox(const btBoxShape& box, const btTransform& placement, const btVector3& from, const btVector3& to,
                btScalar& fraction, btVector3& normal) {
    constexpr btScalar kClose = btScalar(1e-4);  // of the way, or of the box's size
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform inverse = placement.inverse();
    const btVector3 a = inverse * from;
    const btVector3 d = inverse * to - a;
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int face = -1;
    btScalar side = 0;
    for (int k = 0; k < 3; ++k) {
        const btScalar edge = half[k] * (1 + kClose) + kClose;
        // Handled apart so that nothing is divided by a vanishing d[k]. For a half extent of 1, an
        // offset above 1.0002 misses and one from 0.9999 up to that is undecided.
        if (btFabs(d[k]) * BT_LARGE_FLOAT < edge) {  // along the face
            if (btFabs(a[k]) > edge) return BoxRay::Miss;
            if (btFabs(a[k]) >= half[k] * (1 - kClose)) return BoxRay::Undecided;
            continue;
        }
        btScalar t0 = (-half[k] - a[k]) / d[k];
        btScalar t1 = (half[k] - a[k]) / d[k];
        btScalar s = -1;
        // A ray running towards the negative side enters through the positive face, so the times
        // and the normal's sign are turned round.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            face = k;
            side = s;
        }
        leave = std::min(leave, t1);
    }
    // No face is set when the ray has practically no length, or when all values are NaN and every
    // comparison fails.
    if (!std::isfinite(enter) || !std::isfinite(leave) || face < 0) return BoxRay::Undecided;
    // A miss needs a clear distance from each limit; what lies within kClose of one falls to the
    // next line. A start inside the box gives an entry below 0 and is undecided as well.
    if (leave < -kClose || enter > 1 + kClose || enter > leave + kClose) return BoxRay::Miss;
    if (!(enter > kClose) || enter > 1 - kClose || enter > leave - kClose) return BoxRay::Undecided;
    btVector3 local(0, 0, 0);
    local[face] = side;
    normal = placement.getBasis() * local;
    fraction = enter;
    return BoxRay::Hit;
}

// As Bullet's single-ray callback, boxes aside.
struct RayOverBroadphase final : btBroadphaseRayCallback {
    RayOverBroadphase(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayCallback& cb)
        : world(world), from(from), to(to), cb(cb) {
        fromPlacement.setIdentity();
        fromPlacement.setOrigin(from);
        toPlacement.setIdentity();
        toPlacement.setOrigin(to);
        const btVector3 dir = (to - from).normalized();
        for (int k = 0; k < 3; ++k) {
            // The broadphase multiplies by these inverses, so an axis the ray does not move along
            // gets a huge value instead of a division by zero.
            m_rayDirectionInverse[k] = dir[k] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[k];
            m_signs[k] = m_rayDirectionInverse[k] < 0.0;
        }
        // The ray's length, as dir has length 1: from the origin to (0, 0, 5) this is 5.
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // No hit can be nearer than one at the very start.
        if (cb.m_closestHitFraction == btScalar(0)) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        btScalar fraction;
        btVector3 normal;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            switch (enterBox(*static_cast<const btBoxShape*>(shape), object->getWorldTransform(), from, to, fraction,
                             normal)) {
            case BoxRay::Hit:
                // addSingleResult() does not compare, so this does; of two equal hits the first
                // one met stays.
                if (fraction < cb.m_closestHitFraction) {
                    btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
                    cb.addSingleResult(hit, true);
                }
                return true;
            case BoxRay::Miss:
                return true;
            case BoxRay::Undecided:
                break;
            }
        }
        // Reached by shapes other than boxes and by undecided boxes, for which `fraction` and
        // `normal` were not set.
        btCollisionWorld::rayTestSingle(fromPlacement, toPlacement, object, shape, object->getWorldTransform(), cb);
        return true;
    }

    btCollisionWorld& world;
    btVector3 from, to;
    btTransform fromPlacement, toPlacement;
    RayCallback& cb;
};

}  // namespace

// `cb` is not reset, so a closest fraction left from an earlier cast would shorten this one.
void castRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, RayCallback& cb) {
    RayOverBroadphase ray(world, from, to, cb);
    world.getBroadphase()->rayTest(from, to, ray);
}

bool OverlapCallback::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!queryMayHit(o, mask, triggers)) return false;
    freshen(o);
    return true;
}

// Bullet may pass the probe as either party, so the collider is looked up with the index from the
// other side. Each contact point adds its collider, so one collider can appear in `found` several
// times.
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
