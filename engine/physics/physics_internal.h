#pragma once
// Shared by the physics room's own sources only: the Bullet side of the physics components.
// Nothing outside engine/physics/ includes Bullet.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet's activate(true): awake, with its rest clock at zero. What is moved every step is
// both already, and then the call into Bullet is spared.
inline void wake(const btCollisionObject& co) {
    if (co.getActivationState() != ACTIVE_TAG || co.getDeactivationTime() != btScalar(0)) co.activate(true);
}

// A world-placement version that no object has: "never compared", so the next sync looks.
constexpr uint64_t kNoVersion = UINT64_MAX;

// Bounds handed to the broadphase with room to move in. While an object's own bounds stay
// inside them the broadphase is not told of a move: refitting its tree and looking for new
// pairs is most of what a move costs, and an object riding the ship moves every step. Pairs
// then form a little early, which the narrowphase settles as before.
struct LooseBounds {
    btVector3 lo{0, 0, 0};
    btVector3 hi{0, 0, 0};
    bool valid = false;
    // The object's own bounds when last worked out (margin included).
    btVector3 tightLo{0, 0, 0};
    btVector3 tightHi{0, 0, 0};
};

// How far a turn from `a` to `b` moves a point, per unit of its distance from the centre of
// the turn: 2 sin(angle / 2).
inline float turnBetween(const Quat& a, const Quat& b) {
    const float cosHalf = std::min(std::fabs(glm::dot(a, b)), 1.0f);
    return 2.0f * std::sqrt(std::max(0.0f, (1.0f - cosHalf) * (1.0f + cosHalf)));
}

// Half the diagonal of an object's own bounds: every point of its shape lies within it of
// their centre.
inline float reachOf(const LooseBounds& b) { return ((b.tightHi - b.tightLo) * 0.5f).length(); }

// Whether the own bounds, grown by `grow` on every side, stay inside the loose ones. Checked
// before a refresh, it spares one that would find the bounds inside and change nothing.
inline bool boundsTakeGrowth(const LooseBounds& b, float grow) {
    if (!b.valid || !std::isfinite(grow)) return false;
    const btVector3 g(grow, grow, grow);
    const btVector3 lo = b.tightLo - g, hi = b.tightHi + g;
    return b.lo.x() <= lo.x() && b.lo.y() <= lo.y() && b.lo.z() <= lo.z() && hi.x() <= b.hi.x() && hi.y() <= b.hi.y() &&
           hi.z() <= b.hi.z();
}

// What a Bullet collision object stands for; stored as its user pointer. A body's own
// collision object carries all its solid colliders (a compound, or the single shape);
// static solid colliders and every trigger get a collision object of their own.
struct PhysicsProxy {
    RigidBody::Impl* body = nullptr;     // set on a body's collision object
    Collider::Impl* collider = nullptr;  // set on a collider's own collision object
};

// The collider values the Bullet shape was last built from, world scale included.
struct ColliderParams {
    Collider::Shape shape = Collider::Shape::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    bool trigger = false;
    bool meetsTriggers = true;
    Vec3 scale{1.0f};
    // Bit for bit, so that a value that is not a number is still "the same as last time"
    // and the shape is not rebuilt (and complained about) on every step.
    bool operator==(const ColliderParams& o) const {
        return shape == o.shape && same(center, o.center) && same(size, o.size) && same(radius, o.radius) &&
               same(height, o.height) && direction == o.direction && trigger == o.trigger &&
               meetsTriggers == o.meetsTriggers && same(scale, o.scale);
    }

private:
    static bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    static bool same(const Vec3& a, const Vec3& b) { return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z); }
};

struct Collider::Impl {
    explicit Impl(Collider& c) : self(c) {}

    Collider& self;
    PhysicsWorld* world = nullptr;  // set while registered with a world
    // self.object(), kept from registration on: the per-step sync reads it without
    // touching the component.
    GameObject* gameObject = nullptr;
    uint64_t serial = 0;          // new for every registration; names contact pairs
    uint32_t componentIndex = 0;  // place among its object's components (event order)

    bool built = false;
    // Set by the setters and by describe() (level data writes through it): the values may
    // differ from `applied`, so the next step compares them.
    bool paramsDirty = true;
    // The world's layout stamp when ownership and scale were last worked out; while it
    // holds and nothing is dirty, resolving again would change nothing.
    uint64_t resolvedStamp = 0;
    ColliderParams applied;
    std::unique_ptr<btCollisionShape> shape;
    Vec3 scaledCenter{0.0f};  // center offset in the object's frame, scale applied

    // Placement: in the compound of `owner` (solid with a body), or as `object` (static
    // solid, or a trigger; a trigger may still be carried by `owner`).
    bool placed = false;
    RigidBody::Impl* owner = nullptr;
    std::unique_ptr<btCollisionObject> object;
    PhysicsProxy proxy;
    int childIndex = -1;                             // in owner's children while solid with a body
    btTransform local = btTransform::getIdentity();  // placement inside the owner's frame
    bool localIsIdentity = true;

    // Object placement Bullet last saw (standalone) or the placement inside the owning body
    // (colliders on descendants of the body's object).
    Vec3 syncedPos{0.0f};
    Quat syncedRot{1, 0, 0, 0};
    // World-placement versions of its own object (and, in a compound, of the body's object)
    // when the placement was last found to match the synced one.
    uint64_t syncedOwnVersion = kNoVersion;
    uint64_t syncedBodyVersion = kNoVersion;
    bool movedThisStep = false;
    // A trigger riding the hull is moved every step, and Bullet reads its placement only when
    // it meets something or a query looks at it. So while its new bounds surely stay inside
    // the loose ones (see boundsSurelyHold), its placement waits (`stale`) and is handed to
    // Bullet, by the same expression, when something reads it (freshen).
    bool stale = false;
    Vec3 boundsPos{0.0f};  // placement its bounds were last worked out at
    Quat boundsRot{1, 0, 0, 0};
    // A waiting trigger whose place under its parent stays as it was rides the parent: its
    // own placement follows from the parent's, so how far the parent moved and turned since
    // the ride began bounds how far the trigger did, and its own placement is not worked out
    // at all until something reads it (see rideOn). `syncedPos` and `syncedRot` then hold
    // a placement it had during the ride, which is all the sync compares them for.
    bool riding = false;
    struct Ride {
        const GameObject* parent = nullptr;  // compared only, never followed
        uint64_t parentVersion = 0;
        Vec3 localPos{0.0f};
        Quat localRot{1, 0, 0, 0};
        Vec3 parentScale{1.0f};
        Vec3 parentPos{0.0f};  // the parent's placement when the ride began
        Quat parentRot{1, 0, 0, 0};
        float arm = 0.0f;    // distance of the trigger's origin from the parent's
        float grown = 0.0f;  // what its placement then had grown its bounds by (boundsSurelyHold)
        float lever = 0.0f;  // how far a turn of the parent carries a point of its bounds, per unit
        float scale = 0.0f;  // the size of the numbers the placements are worked out with
    } ride;
    // Standalone colliders are looked at only when due: placed anew, their object marked,
    // moved at the last look (a static one then goes back to rest), riding or not matched yet.
    bool due = false;
    // Its object's placement slot while standalone, and the next standalone collider there.
    uint32_t watchSlot = 0;
    Collider::Impl* nextWatched = nullptr;
    uint64_t order = 0;  // registration order, the order of the world's collider list
    LooseBounds bounds;  // of `object`
};

// The body values last handed to Bullet.
struct BodyParams {
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    bool gyroscopic = true;
    RigidBody::Constraints constraints;
    bool operator==(const BodyParams&) const = default;
};

struct RigidBody::Impl {
    explicit Impl(RigidBody& b) : self(b) {}

    RigidBody& self;
    PhysicsWorld* world = nullptr;
    GameObject* gameObject = nullptr;  // as for colliders
    uint64_t serial = 0;

    bool created = false;
    bool paramsDirty = true;  // as for colliders: setters and describe() mark it
    BodyParams applied;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    PhysicsProxy proxy;
    std::vector<Collider::Impl*> children;  // solid colliders, compound order
    bool shapeDirty = true;
    bool singleShape = false;     // one child at the body's origin: no compound in between
    bool movingChildren = false;  // a child on an object below the body's own, placed each sync
    bool inWorld = false;
    bool wasActive = false;

    // Values set before the body exists in Bullet; handed over when it is created.
    Vec3 pendingVelocity{0.0f};
    Vec3 pendingAngularVelocity{0.0f};
    // Forces for the coming step (world axes), cleared by the step.
    Vec3 force{0.0f};
    Vec3 torque{0.0f};

    // Object placement Bullet last saw or wrote; a difference is a script's move.
    Vec3 syncedPos{0.0f};
    Quat syncedRot{1, 0, 0, 0};
    uint64_t syncedVersion = kNoVersion;  // object's world-placement version when last in sync
    int depth = 0;                        // bodies above it in the hierarchy, for nested write-back
    uint64_t depthStamp = 0;              // layout stamp `depth` was counted at

    // A kinematic body's turn rate is what Bullet derives from its last two placements at
    // each step. Working it out is most of that step's cost for a body riding a moving hull,
    // and it is seldom read, so the step keeps the two placements and the rate is worked out
    // from them (bit for bit as Bullet would have) when something first reads it.
    bool spinPending = false;
    btTransform spinFrom;
    btTransform spinTo;
    btScalar spinStep = 0;
    LooseBounds bounds;
    // A kinematic body's placement when the sync last worked its bounds out (`boundsHeld`):
    // how far it moved and turned since bounds how far its bounds can have grown, so a move
    // that surely keeps them inside the loose ones needs no refresh (see boundsTakeGrowth).
    bool boundsHeld = false;
    Vec3 boundsPos{0.0f};
    Quat boundsRot{1, 0, 0, 0};
    // A kinematic body without colliders meets nothing: all Bullet does with it each step is
    // derive its velocity from its last two placements and run its rest clock, which the
    // next move sets back to zero (a stay of the rocking ship barely moves, and its turn rate
    // would be worked out every step for that clock). While every step moves it, Bullet is not
    // told of it (`deferred`): the placements of its last two steps are kept here, and catchUp
    // hands Bullet what its own passes would have left before anything reads the body or a
    // step comes that does not move it. `syncedPos` and `syncedRot` hold the latest move.
    bool deferred = false;
    bool deferredStepped = false;  // a step has run since Bullet was last told
    bool movedSinceStep = false;   // the sync moved it after the last step
    Vec3 lastPos{0.0f};            // where the last step left it
    Quat lastRot{1, 0, 0, 0};
    Vec3 beforePos{0.0f};  // where the step before left it
    Quat beforeRot{1, 0, 0, 0};
    btScalar lastStep = 0;
};

// A registered component's values may differ from what Bullet has; the world compares them
// before its next step or query. Its world hears of it, so steps where nothing was marked
// skip the comparing.
template <class ComponentImpl>  // Collider::Impl or RigidBody::Impl
inline void markParamsDirty(ComponentImpl& c) {
    c.paramsDirty = true;
    if (c.world) c.world->componentEdited();
}

inline const PhysicsProxy* proxyOf(const btCollisionObject* o) {
    return static_cast<const PhysicsProxy*>(o->getUserPointer());
}

// A riding trigger's own placement, worked out now that something reads it.
void placeRider(Collider::Impl& c);

// Hands a standalone collider's waiting placement to Bullet.
inline void freshen(Collider::Impl& c) {
    if (!c.stale) return;
    c.stale = false;
    if (c.riding) placeRider(c);
    const btTransform t = toBt(c.syncedPos + c.syncedRot * c.scaledCenter, c.syncedRot);
    c.object->setWorldTransform(t);
    c.object->setInterpolationWorldTransform(t);
}

// Before Bullet reads the placement of what `o` stands for.
inline void freshen(const btCollisionObject* o) {
    const PhysicsProxy* p = static_cast<const PhysicsProxy*>(o->getUserPointer());
    if (p && p->collider) freshen(*p->collider);
}

inline RigidBody::Impl* bodyImplOf(const btCollisionObject* o) {
    const PhysicsProxy* p = proxyOf(o);
    return p ? p->body : nullptr;
}

// Brings a kinematic body's angular velocity up to date before it is read or replaced.
inline void settleSpin(RigidBody::Impl& b) {
    if (!b.spinPending) return;
    b.spinPending = false;
    btVector3 axis;
    btScalar angle;
    btTransformUtil::calculateDiffAxisAngle(b.spinFrom, b.spinTo, axis, angle);
    const btVector3 w = axis * angle / b.spinStep;
    b.body->setAngularVelocity(w);
    b.body->setInterpolationAngularVelocity(w);
}

// Bullet's rest clock for one body over a step of `timeStep` (see DynamicsWorld).
void runRestClock(btRigidBody& body, btScalar timeStep);

// Hands Bullet a deferred body's state, as its own passes would have left it, before that
// state is read or replaced.
void catchUpDeferred(RigidBody::Impl& b);
inline void catchUp(RigidBody::Impl& b) {
    if (b.deferred) catchUpDeferred(b);
}

// Brings the broadphase's bounds of `co` up to date with its placement and shape, telling
// the broadphase only when they leave `bounds`; `anew` forgets what the broadphase had.
void refreshBounds(btCollisionWorld& world, btCollisionObject& co, LooseBounds& bounds, bool anew = false);

// Shape of a collider at a world scale; complaints about unusable values are appended to
// `problems` (the value actually used is said in the message).
std::unique_ptr<btCollisionShape> buildColliderShape(const ColliderParams& p, std::vector<std::string>& problems);

// Closest point of a convex collider shape (in the collider's frame, `local`) to `point`.
btVector3 closestPointOnShape(const btCollisionShape& shape, const btTransform& local, const btVector3& point);

}  // namespace engine
