#include "engine/physics/rigid_body.h"

#include <cmath>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

RigidBody::RigidBody() : impl_(std::make_unique<Impl>(*this)) {}

RigidBody::~RigidBody() {
    if (impl_->world) impl_->world->bodyRemoved(*this);
}

void RigidBody::describe(Fields& fields) {
    // Any visitor may write the fields; the world looks again before the next step.
    markParamsDirty(*impl_);
    fields.field("mass", mass_);
    fields.field("drag", drag_);
    fields.field("angularDrag", angularDrag_);
    fields.field("useGravity", useGravity_);
    fields.field("isKinematic", isKinematic_);
    fields.field("gyroscopic", gyroscopic_);
    fields.field("freezePositionX", constraints_.freezePositionX);
    fields.field("freezePositionY", constraints_.freezePositionY);
    fields.field("freezePositionZ", constraints_.freezePositionZ);
    fields.field("freezeRotationX", constraints_.freezeRotationX);
    fields.field("freezeRotationY", constraints_.freezeRotationY);
    fields.field("freezeRotationZ", constraints_.freezeRotationZ);
}

// The setters write the values and mark them: the physics world compares marked values with
// what Bullet has before the next step or query; describe() marks the same way. Drag is read
// afresh on every step.
void RigidBody::setMass(float mass) {
    mass_ = mass;
    markParamsDirty(*impl_);
}
void RigidBody::setDrag(float drag) { drag_ = drag; }
void RigidBody::setAngularDrag(float drag) { angularDrag_ = drag; }
void RigidBody::setUseGravity(bool value) {
    useGravity_ = value;
    markParamsDirty(*impl_);
}
void RigidBody::setKinematic(bool value) {
    isKinematic_ = value;
    markParamsDirty(*impl_);
}
void RigidBody::setConstraints(const Constraints& constraints) {
    constraints_ = constraints;
    markParamsDirty(*impl_);
}
void RigidBody::setGyroscopic(bool value) {
    gyroscopic_ = value;
    markParamsDirty(*impl_);
}

Vec3 RigidBody::velocity() const {
    if (impl_->body) {
        catchUp(*impl_);
        return fromBt(impl_->body->getLinearVelocity());
    }
    return impl_->pendingVelocity;
}

void RigidBody::setVelocity(const Vec3& velocity) {
    if (btRigidBody* b = impl_->body.get()) {
        catchUp(*impl_);
        // A frozen axis keeps no speed, whatever a script asks.
        b->setLinearVelocity(toBt(velocity) * b->getLinearFactor());
        if (velocity != Vec3(0.0f)) b->activate();
    } else {
        impl_->pendingVelocity = velocity;
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (impl_->body) {
        catchUp(*impl_);
        settleSpin(*impl_);
        return fromBt(impl_->body->getAngularVelocity());
    }
    return impl_->pendingAngularVelocity;
}

void RigidBody::setAngularVelocity(const Vec3& velocity) {
    if (btRigidBody* b = impl_->body.get()) {
        catchUp(*impl_);
        impl_->spinPending = false;  // what a script sets replaces what the last step derived
        b->setAngularVelocity(toBt(velocity) * b->getAngularFactor());
        if (velocity != Vec3(0.0f)) b->activate();
    } else {
        impl_->pendingAngularVelocity = velocity;
    }
}

void RigidBody::addForce(const Vec3& force) {
    // Only a body in a world has a coming step; anything else would pile up unseen.
    if (!impl_->world) return;
    impl_->force += force;
}

void RigidBody::addRelativeForce(const Vec3& force) {
    if (!impl_->world) return;
    // The object is the master copy of the placement: a turn made by a script this step
    // already counts.
    impl_->force += object().rotation() * force;
}

void RigidBody::addExplosionForce(float force, const Vec3& center, float radius, float upwards) {
    if (!impl_->world) return;
    const GameObject& o = object();
    const btTransform frame = toBt(o.position(), o.rotation());
    const btVector3 c = toBt(center);

    // The blast reaches the nearest point of the body's solid colliders (its origin if it
    // has none), so a large hull is pushed by a blast at its side.
    btVector3 nearest = frame.getOrigin();
    btScalar best = SIMD_INFINITY;
    for (const Collider::Impl* child : impl_->children) {
        const btVector3 p = closestPointOnShape(*child->shape, frame * child->local, c);
        const btScalar d = (p - c).length2();
        if (d < best) {
            best = d;
            nearest = p;
        }
    }
    const float distance = (nearest - c).length();
    if (radius > 0.0f && distance > radius) return;
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;

    const btVector3 from = c - btVector3(0, upwards, 0);
    btVector3 dir = nearest - from;
    if (dir.length2() < SIMD_EPSILON) dir = frame.getOrigin() - from;
    if (dir.length2() < SIMD_EPSILON) dir = btVector3(0, 1, 0);
    dir.normalize();

    const btVector3 push = dir * (force * falloff);
    impl_->force += fromBt(push);
    impl_->torque += fromBt((nearest - frame.getOrigin()).cross(push));
}

void RigidBody::onLiveChanged(bool live) {
    PhysicsWorld& world = scene().physics();
    if (live)
        world.bodyChanged(*this);
    else
        world.bodyRemoved(*this);
}

}  // namespace engine
