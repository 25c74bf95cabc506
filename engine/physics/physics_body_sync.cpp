#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <sstream>

#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

namespace {

constexpr float kMinMass = 1e-7f;

// How far a kinematic body's own bounds may have grown since the sync last worked them out,
// judged as a collider's are: every point of its shape lies within the bounds' half diagonal
// of their centre, and that centre lay where it lay from the body's origin.
float bodyGrowth(const RigidBody::Impl& b, const Vec3& pos, const Quat& rot) {
    const float turn = turnBetween(rot, b.boundsRot);
    const float reach = reachOf(b.bounds);
    const btVector3 centre = (b.bounds.tightLo + b.bounds.tightHi) * 0.5f;
    const float offset = glm::length(fromBt(centre) - b.boundsPos);
    const float rounding = 1e-5f * (glm::length(pos) + reach + offset + 1.0f);
    return glm::length(pos - b.boundsPos) + turn * (reach + offset) + rounding;
}

// Whether a kinematic body's move may be kept from Bullet: it meets nothing, and Bullet has
// it where its last sync put it, with the velocity of the step before still to be derived
// from that same placement.
bool canDefer(const RigidBody::Impl& b) {
    if (!b.applied.isKinematic || !b.children.empty() || !b.inWorld) return false;
    const btRigidBody& rb = *b.body;
    const btTransform& at = rb.getWorldTransform();
    return at == rb.getInterpolationWorldTransform() && at == toBt(b.syncedPos, b.syncedRot);
}

}  // namespace

void catchUpDeferred(RigidBody::Impl& b) {
    b.deferred = false;
    btRigidBody& rb = *b.body;
    if (b.deferredStepped) {
        // The last step as Bullet ran it for a body the sync had just moved and woken: its
        // velocity derived from the two placements, the placement saved, the rest clock run.
        const btTransform from = toBt(b.beforePos, b.beforeRot);
        const btTransform to = toBt(b.lastPos, b.lastRot);
        const btVector3 v = (to.getOrigin() - from.getOrigin()) / b.lastStep;
        b.spinFrom = from;
        b.spinTo = to;
        b.spinStep = b.lastStep;
        b.spinPending = true;
        rb.setWorldTransform(to);
        rb.setLinearVelocity(v);
        rb.setInterpolationLinearVelocity(v);
        rb.setInterpolationWorldTransform(to);
        runRestClock(rb, b.lastStep);
    }
    // And what the sync did since.
    if (b.movedSinceStep) {
        rb.setWorldTransform(toBt(b.syncedPos, b.syncedRot));
        wake(rb);
        b.movedSinceStep = false;
    }
}

BodyParams PhysicsWorld::Impl::paramsOf(RigidBody& r) {
    BodyParams p;
    p.mass = r.mass();
    p.isKinematic = r.isKinematic();
    p.useGravity = r.useGravity();
    p.gyroscopic = r.gyroscopic();
    p.constraints = r.constraints();
    if (!(p.mass >= kMinMass)) {  // also catches NaN
        // Only said when the value differs from what Bullet has, so once per change.
        const auto& impl = r.impl();
        if (!impl.created || impl.applied.mass != kMinMass) {
            std::ostringstream m;
            m << "RigidBody on " << r.object().path() << ": mass " << r.mass() << " is not above zero; using "
              << kMinMass;
            scene.app().warn(m.str());
        }
        p.mass = kMinMass;
    }
    return p;
}

void PhysicsWorld::Impl::createBody(RigidBody::Impl& b) {
    const GameObject& o = b.self.object();
    b.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo info(b.applied.mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_friction = kFriction;
    info.m_startWorldTransform = toBt(o.position(), o.rotation());
    info.m_linearSleepingThreshold = PhysicsWorld::kRestLinearSpeed;
    info.m_angularSleepingThreshold = PhysicsWorld::kRestAngularSpeed;
    b.body = std::make_unique<btRigidBody>(info);
    b.proxy = PhysicsProxy{&b, nullptr};
    b.body->setUserPointer(&b.proxy);
    b.syncedPos = o.position();
    b.syncedRot = o.rotation();
    b.syncedVersion = kNoVersion;
    b.created = true;
    b.spinPending = false;
    b.shapeDirty = true;
    b.singleShape = false;
    configureBody(b, false);
    b.body->setLinearVelocity(toBt(b.pendingVelocity) * b.body->getLinearFactor());
    b.body->setAngularVelocity(toBt(b.pendingAngularVelocity) * b.body->getAngularFactor());
    world.addRigidBody(b.body.get(), kGroup, kMask);
    b.bounds.valid = false;
    b.boundsHeld = false;
    b.inWorld = true;
}

btVector3 PhysicsWorld::Impl::inertiaOf(const RigidBody::Impl& b) const {
    btVector3 inertia(0, 0, 0);
    if (b.children.empty()) {
        // A body without solid colliders turns like a unit cube.
        inertia.setValue(1, 1, 1);
        inertia *= b.applied.mass / 6.0f;
    } else {
        b.body->getCollisionShape()->calculateLocalInertia(b.applied.mass, inertia);
    }
    return inertia;
}

void PhysicsWorld::Impl::configureBody(RigidBody::Impl& b, bool kinematicChanged) {
    catchUp(b);
    settleSpin(b);
    b.boundsHeld = false;
    btRigidBody& rb = *b.body;
    const BodyParams& p = b.applied;
    if (p.isKinematic) {
        // Infinite mass that follows its object; Bullet derives its velocity from the moves.
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        // It moves only when its object is moved, and the sync wakes it then; left still, it
        // rests like any other body and Bullet passes it by.
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
        if (kinematicChanged) rb.setInterpolationWorldTransform(rb.getWorldTransform());
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        rb.setMassProps(p.mass, inertiaOf(b));
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    const auto& c = p.constraints;
    rb.setLinearFactor(btVector3(c.freezePositionX ? 0 : 1, c.freezePositionY ? 0 : 1, c.freezePositionZ ? 0 : 1));
    rb.setAngularFactor(btVector3(c.freezeRotationX ? 0 : 1, c.freezeRotationY ? 0 : 1, c.freezeRotationZ ? 0 : 1));
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    // The broadphase decided its pairs on the old kind of body; let it decide again.
    if (kinematicChanged && b.inWorld) {
        world.refreshBroadphaseProxy(&rb);
        b.bounds.valid = false;
    }
}

void PhysicsWorld::Impl::rebuildBody(RigidBody::Impl& b) {
    catchUp(b);
    btRigidBody& rb = *b.body;
    wakePartners(&rb);
    // The old compound stays alive until Bullet has let go of it.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    b.singleShape = b.children.size() == 1 && b.children.front()->localIsIdentity;
    b.movingChildren = std::any_of(b.children.begin(), b.children.end(),
                                   [&b](const Collider::Impl* c) { return c->gameObject != b.gameObject; });
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        Collider::Impl* c = b.children[i];
        c->childIndex = static_cast<int>(i);
        if (!b.singleShape) b.compound->addChildShape(c->local, c->shape.get());
    }
    rb.setCollisionShape(b.singleShape ? b.children.front()->shape.get() : b.compound.get());
    if (!b.applied.isKinematic) {
        rb.setMassProps(b.applied.mass, inertiaOf(b));
        rb.updateInertiaTensor();
        rb.activate(true);
    }
    if (b.inWorld) {
        world.refreshBroadphaseProxy(&rb);
        refreshBounds(world, rb, b.bounds, true);
    }
    b.boundsHeld = false;
    b.shapeDirty = false;
}

void PhysicsWorld::Impl::syncBody(RigidBody::Impl& b, bool stepping) {
    const GameObject& o = *b.gameObject;
    // An unchanged placement version means the placement reads back bit for bit as when it
    // last matched, so the comparisons below would find nothing to do.
    const uint64_t version = o.worldVersion();
    if (version != b.syncedVersion) syncBodyPlacement(b, stepping, version);
    if (b.movingChildren) syncBodyChildren(b, stepping, version);
    if (b.depthStamp != layoutStamp) {
        b.depth = 0;
        for (const GameObject* p = o.parent(); p; p = p->parent())
            if (bodyOn(*p)) ++b.depth;
        b.depthStamp = layoutStamp;
    }
}

void PhysicsWorld::Impl::syncBodyPlacement(RigidBody::Impl& b, bool stepping, uint64_t version) {
    const GameObject& o = *b.gameObject;
    const Vec3& pos = o.position();
    const Quat& rot = o.rotation();
    bool matches = pos == b.syncedPos && rot == b.syncedRot;
    if (!stepping) catchUp(b);  // a query meets the body where Bullet has it
    if (!matches && finite(pos) && stepping && (b.deferred || canDefer(b))) {
        // Bullet hears of the move when something reads the body (see catchUp).
        if (!b.deferred) {
            // Woken as the move would wake it, so Bullet's rest clock stands at zero until then.
            wake(*b.body);
            b.deferred = true;
            b.deferredStepped = false;
            b.lastPos = b.syncedPos;
            b.lastRot = b.syncedRot;
        }
        b.movedSinceStep = true;
        b.syncedPos = pos;
        b.syncedRot = rot;
        matches = rot == rot;
    } else if (!matches && finite(pos)) {
        // Moved by a script: the body jumps there. A dynamic body keeps its velocity; a
        // kinematic one gets the velocity of the move.
        btRigidBody& rb = *b.body;
        if (b.applied.isKinematic)
            rb.setWorldTransform(toBt(pos, rot));
        else
            rb.setCenterOfMassTransform(toBt(pos, rot));
        wake(rb);
        if (b.applied.isKinematic && !b.children.empty()) {
            if (!b.boundsHeld || !boundsTakeGrowth(b.bounds, bodyGrowth(b, pos, rot))) {
                refreshBounds(world, rb, b.bounds);
                b.boundsHeld = true;
                b.boundsPos = pos;
                b.boundsRot = rot;
            }
        } else if (!stepping && !b.children.empty()) {
            refreshBounds(world, rb, b.bounds);
        }
        b.syncedPos = pos;
        b.syncedRot = rot;
        // The position is a number; the turn may not be, and then never matches.
        matches = rot == rot;
    }
    // A placement that is not a number never matches, and is looked at every time.
    b.syncedVersion = matches ? version : kNoVersion;
}

void PhysicsWorld::Impl::syncBodyChildren(RigidBody::Impl& b, bool stepping, uint64_t version) {
    // Colliders on objects below the body's own move with their objects.
    const GameObject& o = *b.gameObject;
    bool childMoved = false;
    for (Collider::Impl* c : b.children) {
        const GameObject& co = *c->gameObject;
        if (&co == &o) continue;
        const uint64_t own = co.worldVersion();
        if (own == c->syncedOwnVersion && version == c->syncedBodyVersion) continue;
        const Vec3 pos = o.position();
        const Quat inv = glm::conjugate(o.rotation());
        const Vec3 relPos = inv * (co.position() - pos);
        const Quat relRot = glm::normalize(inv * co.rotation());
        if (!(relPos == c->syncedPos && relRot == c->syncedRot)) {
            c->syncedPos = relPos;
            c->syncedRot = relRot;
            c->local = toBt(relPos + relRot * c->scaledCenter, relRot);
            if (!b.singleShape) b.compound->updateChildTransform(c->childIndex, c->local, false);
            childMoved = true;
        }
        const bool matches = relPos == c->syncedPos && relRot == c->syncedRot;
        c->syncedOwnVersion = matches ? own : kNoVersion;
        c->syncedBodyVersion = matches ? version : kNoVersion;
    }
    if (childMoved) {
        btRigidBody& rb = *b.body;
        b.compound->recalculateLocalAabb();
        if (!stepping || b.applied.isKinematic) refreshBounds(world, rb, b.bounds);
        b.boundsHeld = false;
        if (!b.applied.isKinematic) wake(rb);
    }
}

void PhysicsWorld::Impl::detachBody(RigidBody::Impl& b) {
    if (!b.created) return;
    catchUp(b);
    wakePartners(b.body.get());
    // Its colliders fall back to another body or to the static world at the next step.
    for (Collider::Impl* c : b.children) {
        c->placed = false;
        c->owner = nullptr;
        c->childIndex = -1;
    }
    b.children.clear();
    b.movingChildren = false;
    for (Collider::Impl* c : colliders)
        if (c->owner == &b) unplace(*c);
    b.pendingVelocity = fromBt(b.body->getLinearVelocity());
    settleSpin(b);
    b.pendingAngularVelocity = fromBt(b.body->getAngularVelocity());
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.body.reset();
    b.compound.reset();
    b.created = false;
    b.inWorld = false;
    b.singleShape = false;
    b.shapeDirty = true;
    b.force = b.torque = Vec3(0.0f);
}

}  // namespace engine
