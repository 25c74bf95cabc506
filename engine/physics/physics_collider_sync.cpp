#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

namespace {

Vec3 lossyScale(const GameObject& o) {
    Vec3 s = o.localScale();
    for (const GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

}  // namespace

void PhysicsWorld::Impl::indexBodyObjects() {
    // Registered bodies are the live ones: enabled, on active objects. A collider below an
    // active object has only active ancestors, so the nearest registered body above it is
    // the nearest enabled one.
    bodyObjects.clear();
    for (RigidBody::Impl* b : bodies) bodyObjects.emplace_back(&b->self.object(), b);
    std::sort(bodyObjects.begin(), bodyObjects.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? std::less<>()(x.first, y.first) : x.second->serial < y.second->serial;
    });
}

RigidBody::Impl* PhysicsWorld::Impl::bodyOn(const GameObject& o) const {
    auto it =
        std::lower_bound(bodyObjects.begin(), bodyObjects.end(), &o,
                         [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
    return it != bodyObjects.end() && it->first == &o ? it->second : nullptr;
}

RigidBody::Impl* PhysicsWorld::Impl::ownerFor(const GameObject& from) const {
    if (bodyObjects.empty()) return nullptr;
    for (const GameObject* o = &from; o; o = o->parent())
        if (RigidBody::Impl* b = bodyOn(*o)) return b;
    return nullptr;
}

void PhysicsWorld::Impl::resolveCollider(Collider::Impl& c) {
    Collider& col = c.self;
    const GameObject& o = col.object();
    ColliderParams p;
    p.shape = col.shape();
    p.center = col.center();
    p.size = col.size();
    p.radius = col.radius();
    p.height = col.height();
    p.direction = col.direction();
    p.trigger = col.isTrigger();
    p.meetsTriggers = col.meetsTriggers();
    p.scale = lossyScale(o);
    if (!c.built || !(p == c.applied)) {
        const bool triggerChanged = c.built && p.trigger != c.applied.trigger;
        unplace(c);  // Bullet must let go of the old shape first
        // A trigger and a solid collider are different parties to every pair.
        if (triggerChanged) c.serial = nextSerial++;
        problems.clear();
        c.shape = buildColliderShape(p, problems);
        for (const std::string& m : problems)
            scene.app().warn(std::string(col.typeName()) + " on " + o.path() + ": " + m);
        c.applied = p;
        c.built = true;
        c.scaledCenter = finite(p.center * p.scale) ? p.center * p.scale : Vec3(0.0f);
    }
    RigidBody::Impl* owner = ownerFor(o);
    if (c.placed && c.owner != owner) unplace(c);
    if (!c.placed) place(c, owner);
    c.paramsDirty = false;
    c.resolvedStamp = layoutStamp;
}

void PhysicsWorld::Impl::placeInBody(Collider::Impl& c, const RigidBody::Impl& b) {
    const GameObject& o = c.self.object();
    const GameObject& bo = b.self.object();
    if (&o == &bo) {
        c.local = btTransform(btQuaternion::getIdentity(), toBt(c.scaledCenter));
        c.localIsIdentity = c.scaledCenter == Vec3(0.0f);
        return;
    }
    const Quat inv = glm::conjugate(bo.rotation());
    c.syncedPos = inv * (o.position() - bo.position());
    c.syncedRot = glm::normalize(inv * o.rotation());
    c.syncedOwnVersion = c.syncedBodyVersion = kNoVersion;
    c.local = toBt(c.syncedPos + c.syncedRot * c.scaledCenter, c.syncedRot);
    c.localIsIdentity = false;  // it may move against the body, so it needs the compound
}

void PhysicsWorld::Impl::place(Collider::Impl& c, RigidBody::Impl* owner) {
    c.owner = owner;
    c.placed = true;
    if (owner && !c.applied.trigger) {
        catchUp(*owner);  // a body with a shape meets things where Bullet has it
        placeInBody(c, *owner);
        owner->children.push_back(&c);
        owner->shapeDirty = true;
        return;
    }
    const GameObject& o = c.self.object();
    auto co = std::make_unique<btCollisionObject>();
    co->setCollisionShape(c.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c.applied.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    co->setCollisionFlags(flags);
    co->setFriction(kFriction);
    c.proxy = PhysicsProxy{nullptr, &c};
    co->setUserPointer(&c.proxy);
    c.syncedPos = o.position();
    c.syncedRot = o.rotation();
    c.syncedOwnVersion = c.syncedBodyVersion = kNoVersion;
    co->setWorldTransform(toBt(c.syncedPos + c.syncedRot * c.scaledCenter, c.syncedRot));
    co->setInterpolationWorldTransform(co->getWorldTransform());
    c.stale = false;
    c.riding = false;
    // Triggers are checked every step; static solids rest until something moves them.
    co->forceActivationState(c.applied.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(co.get(), kGroup, kMask);
    c.bounds.valid = false;
    c.object = std::move(co);
    GameObject& host = *c.gameObject;
    uint32_t slot = host.placementSlot();
    if (slot == 0 || slot > watched.size()) {
        watched.push_back(nullptr);
        slot = static_cast<uint32_t>(watched.size());
        host.watchPlacement(slot);
    }
    c.watchSlot = slot;
    c.nextWatched = watched[slot - 1];
    watched[slot - 1] = &c;
    makeDue(c);
}

void PhysicsWorld::Impl::unplace(Collider::Impl& c) {
    if (!c.placed) return;
    if (c.object) {
        wakePartners(c.object.get());
        world.removeCollisionObject(c.object.get());
        c.object.reset();
        for (Collider::Impl** at = &watched[c.watchSlot - 1]; *at; at = &(*at)->nextWatched)
            if (*at == &c) {
                *at = c.nextWatched;
                break;
            }
        c.nextWatched = nullptr;
    } else if (RigidBody::Impl* b = c.owner) {
        std::erase(b->children, &c);
        // At once: the body must not keep a shape that may go with the collider. This reads
        // no object, so it is safe while a scene is being torn down.
        rebuildBody(*b);
    }
    c.owner = nullptr;
    c.placed = false;
    c.childIndex = -1;
    c.movedThisStep = false;
    c.stale = false;
    c.riding = false;
}

namespace {

// How far a collider's own bounds may have grown since they were last worked out, judged from
// how far its placement moved and turned since: every point of the shape lies within the old
// bounds' half diagonal of its centre, a turn moves such a point by at most 2 sin(angle / 2)
// times that distance, and the room left for rounding is far more than the arithmetic of
// either side could take.
float growthAt(const Collider::Impl& c, const Vec3& pos, const Quat& rot) {
    const float turn = turnBetween(rot, c.boundsRot);
    const float reach = reachOf(c.bounds);
    const float shift = glm::length(pos - c.boundsPos) + turn * glm::length(c.scaledCenter);
    const float rounding = 1e-5f * (glm::length(pos) + reach + 1.0f);
    return shift + turn * reach + rounding;
}

// Whether a collider's own bounds at a new placement surely stay inside its loose bounds.
// When this holds, the refresh would find the bounds inside and change nothing.
bool boundsSurelyHold(const Collider::Impl& c, const Vec3& pos, const Quat& rot) {
    return c.bounds.valid && boundsTakeGrowth(c.bounds, growthAt(c, pos, rot));
}

// A waiting trigger with a parent starts riding it; `c.syncedPos` and `c.syncedRot` are the
// placement it has now.
void startRide(Collider::Impl& c) {
    const GameObject& o = *c.gameObject;
    const GameObject* p = o.parent();
    if (!p || !c.bounds.valid) return;
    Collider::Impl::Ride& r = c.ride;
    r.parent = p;
    r.parentVersion = p->worldVersion();
    r.parentPos = p->position();
    r.parentRot = p->rotation();
    r.localPos = o.localPosition();
    r.localRot = o.localRotation();
    r.parentScale = p->localScale();
    r.arm = glm::length(r.parentScale * r.localPos);
    r.grown = growthAt(c, c.syncedPos, c.syncedRot);
    const float reach = reachOf(c.bounds);
    r.lever = r.arm + glm::length(c.scaledCenter) + reach;
    r.scale = glm::length(c.syncedPos) + r.arm + reach + 1.0f;
    c.riding = std::isfinite(r.grown) && std::isfinite(r.lever) && std::isfinite(r.scale);
}

// One step of a ride: true while it goes on, the trigger's bounds surely still inside the
// loose ones wherever the parent's move took it. A trigger's placement is its parent's
// carried through its own, so it moved by at most the parent's shift plus the parent's
// turn times its distance from the parent's origin, and turned as the parent did; added to
// what its placement had grown the bounds by when the ride began, with twice the room for
// rounding, that is never less than what boundsSurelyHold would find at its placement now.
bool rideOn(Collider::Impl& c) {
    const GameObject& o = *c.gameObject;
    const GameObject* p = o.parent();
    const Collider::Impl::Ride& r = c.ride;
    if (p != r.parent || !sameBits(o.localPosition(), r.localPos) || !sameBits(o.localRotation(), r.localRot) ||
        !sameBits(p->localScale(), r.parentScale))
        return false;
    const uint64_t version = p->worldVersion();
    if (version == r.parentVersion) return true;  // nor did the trigger move
    const float shift = glm::length(p->position() - r.parentPos);
    const float turn = turnBetween(p->rotation(), r.parentRot);
    const float rounding = 2e-5f * (r.scale + shift + turn * r.arm);
    if (!boundsTakeGrowth(c.bounds, r.grown + shift + turn * r.lever + rounding)) return false;
    // It may have moved: the next read works its placement out.
    c.stale = true;
    return true;
}

}  // namespace

void placeRider(Collider::Impl& c) {
    c.syncedPos = c.gameObject->position();
    c.syncedRot = c.gameObject->rotation();
}

void PhysicsWorld::Impl::syncStandalone(Collider::Impl& c) {
    if (c.riding) {
        if (rideOn(c)) return;
        c.riding = false;
    }
    btCollisionObject& co = *c.object;
    const GameObject& o = *c.gameObject;
    c.movedThisStep = false;
    // As for bodies: an unchanged placement version leaves nothing to compare.
    const uint64_t version = o.worldVersion();
    if (version != c.syncedOwnVersion) {
        const Vec3 pos = o.position();
        const Quat rot = o.rotation();
        if ((pos != c.syncedPos || rot != c.syncedRot) && finite(pos)) {
            c.syncedPos = pos;
            c.syncedRot = rot;
            if (c.applied.trigger && boundsSurelyHold(c, pos, rot)) {
                c.stale = true;
            } else {
                c.stale = true;
                freshen(c);
                refreshBounds(world, co, c.bounds);
                c.boundsPos = pos;
                c.boundsRot = rot;
            }
            if (!c.applied.trigger) {
                c.movedThisStep = true;
                staticMoved = true;
            }
        }
        c.syncedOwnVersion = pos == c.syncedPos && rot == c.syncedRot ? version : kNoVersion;
    }
    if (!c.applied.trigger) {
        // A static collider on the move is looked at even beside resting bodies.
        const int wanted = c.movedThisStep ? ACTIVE_TAG : ISLAND_SLEEPING;
        if (co.getActivationState() != wanted) co.forceActivationState(wanted);
    } else if (c.syncedOwnVersion != kNoVersion) {
        startRide(c);
    }
}

void PhysicsWorld::Impl::wakePartners(const btCollisionObject* co) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (m->getBody0() == co)
            other = m->getBody1();
        else if (m->getBody1() == co)
            other = m->getBody0();
        if (!other) continue;
        if (const PhysicsProxy* p = proxyOf(other); p && p->body && !p->body->applied.isKinematic)
            p->body->body->activate(true);
    }
}

void PhysicsWorld::Impl::wakeAroundMovedStatics() {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const PhysicsProxy* p0 = proxyOf(m->getBody0());
        const PhysicsProxy* p1 = proxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        const bool moved0 = p0->collider && p0->collider->movedThisStep;
        const bool moved1 = p1->collider && p1->collider->movedThisStep;
        if (moved0 && p1->body && !p1->body->applied.isKinematic) p1->body->body->activate(true);
        if (moved1 && p0->body && !p0->body->applied.isKinematic) p0->body->body->activate(true);
    }
}

double PhysicsWorld::Impl::reachFrom(const Vec3& origin) {
    // An unlimited ray only needs to cross the world: the distance to its farthest corner.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    double reach = 0.0;
    for (int i = 0; i < 8; ++i) {
        const double x = (i & 1 ? hi.x() : lo.x()) - origin.x;
        const double y = (i & 2 ? hi.y() : lo.y()) - origin.y;
        const double z = (i & 4 ? hi.z() : lo.z()) - origin.z;
        reach = std::max(reach, std::sqrt(x * x + y * y + z * z));
    }
    return reach + 1.0;
}

}  // namespace engine
