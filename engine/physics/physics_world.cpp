/*
 * Implements the public side of the physics world: registering components, running a step and
 * answering queries over state kept in Impl. Registration only records a component and raises a
 * flag; prepare() later creates or updates its Bullet counterpart, so a step or query must run
 * before Bullet knows of it. A step goes through prepare(), integrate(), Bullet, writeBack() and
 * the contact update, in that order. Queries run prepare() too, limited to what their mask and
 * trigger choice can hit.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_queries.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/world/game_object.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; any still here are let go of without
    // touching their objects.
    for (RigidBody::Impl* b : impl_->bodies) {
        // Bodies go first and cut their links to colliders, so neither side keeps a pointer to the
        // other.
        for (Collider::Impl* c : b->children) c->placed = false, c->owner = nullptr;
        b->children.clear();
        if (b->inWorld) impl_->world.removeRigidBody(b->body.get());
        b->body.reset();
        b->compound.reset();
        b->created = b->inWorld = false;
        // A component that outlives the world sees null here, so its destructor does not call back
        // into the world.
        b->world = nullptr;
    }
    for (Collider::Impl* c : impl_->colliders) {
        c->due = false;
        if (c->object) impl_->world.removeCollisionObject(c->object.get());
        c->object.reset();
        c->placed = false;
        c->owner = nullptr;
        c->built = false;
        c->world = nullptr;
    }
}

// Bullet's own gravity stays zero; integrate() adds this value to velocities. It skips sleeping
// bodies nobody pushes, so they are woken here or they would ignore the change.
void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = g;
    for (RigidBody::Impl* b : impl_->bodies)
        if (b->created && !b->applied.isKinematic) b->body->activate(true);
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.prepare();
    // The negated test also turns away NaN. It comes after prepare(), so a step of zero still
    // carries moved objects into Bullet.
    if (!(dt > 0.0f)) return;
    w.integrate(dt);
    // With zero substeps allowed, Bullet advances once by exactly dt instead of saving up time.
    w.world.stepSimulation(dt, 0, dt);
    w.writeBack();
    w.contacts.update(w.dispatcher);
}

void PhysicsWorld::stepBulletOnly(float dt) {
    // The physics of a step without the engine's bookkeeping: no sync from the objects, no
    // write-back, no events. Gravity, forces and drag are part of the physics, so they stay.
    if (!(dt > 0.0f)) return;
    impl_->integrate(dt);
    impl_->world.stepSimulation(dt, 0, dt);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, LayerMask mask,
                                                float maxDistance, bool hitTriggers) {
    Impl& w = *impl_;
    const Impl::QueryScope scope{mask, hitTriggers};
    w.prepare(&scope);
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len) || !finite(origin) || !(maxDistance > 0.0f)) return std::nullopt;
    const Vec3 dir = direction / len;
    // The default infinite distance is cut to a finite reach here, since Bullet needs a real end
    // point.
    const double length = std::min(static_cast<double>(maxDistance), w.reachFrom(origin));
    const Vec3 end = Vec3(glm::dvec3(origin) + glm::dvec3(dir) * length);

    RayCallback cb;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    castRay(w.world, toBt(origin), toBt(end), cb);
    if (!cb.hit) return std::nullopt;

    RaycastHit hit;
    hit.collider = &cb.hit->self;
    hit.object = &hit.collider->object();
    // The fraction is relative to the shortened ray: 0.25 of a length of 40 gives a distance of
    // 10.
    hit.distance = static_cast<float>(cb.m_closestHitFraction * length);
    hit.point = Vec3(glm::dvec3(origin) + glm::dvec3(dir) * double(hit.distance));
    const Vec3 n = fromBt(cb.normal);
    // A hit without a usable normal gets one facing back along the ray.
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : -dir;
    return hit;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask, bool hitTriggers) {
    Impl& w = *impl_;
    const Impl::QueryScope scope{mask, hitTriggers};
    w.prepare(&scope);
    std::vector<Collider*> out;
    if (!(radius >= 0.0f) || !std::isfinite(radius) || !finite(center)) return out;

    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb;
    cb.probe = &probe;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    std::vector<Collider::Impl*> found;
    cb.found = &found;
    w.world.contactTest(&probe, cb);

    // One object of unknown order is enough to refresh the order, so the search stops there.
    for (const Collider::Impl* c : found)
        if (!w.contacts.knowsOrderOf(c->self.object())) {
            w.contacts.refreshOrder();
            break;
        }
    w.overlaps.clear();
    for (Collider::Impl* c : found) w.overlaps.emplace_back(w.contacts.orderOf(c->self.object(), c->componentIndex), c);
    // One collider may be reported several times. Sorting by order, then pointer, puts repeats
    // side by side for unique(): orders 2, 1, 2 become 1, 2.
    std::sort(w.overlaps.begin(), w.overlaps.end());
    w.overlaps.erase(std::unique(w.overlaps.begin(), w.overlaps.end()), w.overlaps.end());
    out.reserve(w.overlaps.size());
    for (const auto& [order, c] : w.overlaps) out.push_back(&c->self);
    return out;
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    Collider::Impl& c = collider.impl();
    if (c.world || !collider.isLive()) return;  // known ones are compared before each step
    c.world = this;
    c.gameObject = &collider.object();
    c.order = impl_->nextOrder++;
    c.serial = impl_->nextSerial++;
    c.built = false;
    c.placed = false;
    const auto& comps = collider.object().components();
    for (std::size_t i = 0; i < comps.size(); ++i)
        if (comps[i].get() == &collider) c.componentIndex = static_cast<uint32_t>(i);
    impl_->colliders.push_back(&c);
    impl_->edited = true;
}

void PhysicsWorld::colliderRemoved(Collider& collider) {
    Collider::Impl& c = collider.impl();
    if (c.world != this) return;
    // Taken out of Bullet before the shape is freed, as Bullet's objects refer to shapes by plain
    // pointer.
    impl_->unplace(c);
    c.shape.reset();
    c.built = false;
    c.world = nullptr;
    std::erase(impl_->colliders, &c);
    // The due list holds plain pointers that prepare() follows, so a removed collider must not
    // stay on it.
    if (c.due) std::erase(impl_->due, &c);
    c.due = false;
}

void PhysicsWorld::bodyChanged(RigidBody& body) {
    RigidBody::Impl& b = body.impl();
    if (b.world || !body.isLive()) return;
    b.world = this;
    b.gameObject = &body.object();
    b.serial = impl_->nextSerial++;
    impl_->bodies.push_back(&b);
    // This counts as a layout change, so the next prepare() creates the body and works out again
    // which colliders belong to it.
    impl_->bodiesChanged = true;
}

void PhysicsWorld::componentEdited() { impl_->edited = true; }

void PhysicsWorld::placementMarked(const GameObject& object) {
    Impl& w = *impl_;
    const uint32_t slot = object.placementSlot();
    // Slots count from one, with zero for none: slot 3 reads watched[2].
    if (slot == 0 || slot > w.watched.size()) return;
    for (Collider::Impl* c = w.watched[slot - 1]; c; c = c->nextWatched) w.makeDue(*c);
}

void PhysicsWorld::bodyRemoved(RigidBody& body) {
    RigidBody::Impl& b = body.impl();
    if (b.world != this) return;
    impl_->detachBody(b);
    b.world = nullptr;
    std::erase(impl_->bodies, &b);
    // The new layout stamp makes the remaining colliders look for an owner again.
    impl_->bodiesChanged = true;
}

}  // namespace engine
