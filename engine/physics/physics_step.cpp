#include "engine/physics/physics_world_impl.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_queries.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

void PhysicsWorld::Impl::prepare(const QueryScope* scope) {
    const uint64_t structure = scene.structureVersion();
    const bool layoutChanged = bodiesChanged || structure != seenStructure;
    if (layoutChanged) {
        if (bodiesChanged) indexBodyObjects();
        bodiesChanged = false;
        seenStructure = structure;
        ++layoutStamp;
    }
    // Only a registration, a marked value or a new layout leaves a body or collider to be
    // made, compared or resolved; without one the passes below would find nothing to do.
    if (layoutChanged || edited) reconcile();
    staticMoved = false;
    const auto seen = [scope](const btCollisionObject* o) {
        return !scope || queryMayHit(o, scope->mask, scope->triggers);
    };
    for (RigidBody::Impl* b : bodies)
        if (seen(b->body.get())) syncBody(*b, scope == nullptr);
    // Any other standalone collider would find its placement as Bullet has it and, if
    // static, at rest already: looking at it would change nothing.
    if (!due.empty()) {
        // Mostly the same colliders in the same order from step to step (those riding the ship).
        const auto byOrder = [](const Collider::Impl* a, const Collider::Impl* b) { return a->order < b->order; };
        if (!std::is_sorted(due.begin(), due.end(), byOrder)) std::sort(due.begin(), due.end(), byOrder);
        std::size_t kept = 0;
        for (Collider::Impl* c : due) {
            if (!c->object) {
                c->due = false;
                continue;
            }
            const bool looked = seen(c->object.get());
            if (looked) syncStandalone(*c);
            if (!looked || c->movedThisStep || c->riding || c->syncedOwnVersion == kNoVersion)
                due[kept++] = c;
            else
                c->due = false;
        }
        due.resize(kept);
    }
    if (staticMoved) wakeAroundMovedStatics();
}

void PhysicsWorld::Impl::makeDue(Collider::Impl& c) {
    if (c.due) return;
    c.due = true;
    due.push_back(&c);
}

void PhysicsWorld::Impl::reconcile() {
    edited = false;
    for (RigidBody::Impl* b : bodies) {
        if (!b->created) {
            b->applied = paramsOf(b->self);
            createBody(*b);
        } else if (b->paramsDirty) {
            const BodyParams p = paramsOf(b->self);
            if (!(p == b->applied)) {
                const bool kinematicChanged = p.isKinematic != b->applied.isKinematic;
                b->applied = p;
                configureBody(*b, kinematicChanged);
            }
        }
        b->paramsDirty = false;
    }
    for (Collider::Impl* c : colliders)
        if (c->paramsDirty || !c->built || !c->placed || c->resolvedStamp != layoutStamp) resolveCollider(*c);
    for (RigidBody::Impl* b : bodies)
        if (b->shapeDirty) rebuildBody(*b);
}

void PhysicsWorld::Impl::integrate(float dt) {
    // Velocity gains gravity and the step's forces, then loses drag:
    // v' = (v + a dt) / (1 + drag dt). Bullet then solves contacts and moves the bodies.
    for (RigidBody::Impl* b : bodies) {
        if (!b->created) continue;
        btRigidBody& rb = *b->body;
        b->wasActive = rb.isActive();
        if (b->applied.isKinematic) {
            b->force = b->torque = Vec3(0.0f);
            continue;
        }
        const Vec3 force = b->force, torque = b->torque;
        b->force = b->torque = Vec3(0.0f);
        const bool pushed = force != Vec3(0.0f) || torque != Vec3(0.0f);
        if (pushed) {
            // A push restarts the rest clock as well as waking: a slow body under a steady
            // push must build up speed, not be stopped dead every time the clock runs out.
            wake(rb);
            b->wasActive = true;
        } else if (!rb.isActive()) {
            continue;
        }
        const RigidBody& r = b->self;
        const float drag = std::isfinite(r.drag()) ? std::max(r.drag(), 0.0f) : 0.0f;
        const float angularDrag = std::isfinite(r.angularDrag()) ? std::max(r.angularDrag(), 0.0f) : 0.0f;

        btVector3 accel = toBt(force) * rb.getInvMass();
        if (b->applied.useGravity) accel += toBt(gravity);
        btVector3 v = (rb.getLinearVelocity() + accel * dt) * rb.getLinearFactor();
        rb.setLinearVelocity(v / (1.0f + drag * dt));

        btVector3 w = rb.getAngularVelocity();
        if (torque != Vec3(0.0f)) w += rb.getInvInertiaTensorWorld() * toBt(torque) * dt;
        w *= rb.getAngularFactor();
        rb.setAngularVelocity(w / (1.0f + angularDrag * dt));
    }
}

void PhysicsWorld::Impl::writeBack() {
    written.clear();
    bool nested = false;
    for (RigidBody::Impl* b : bodies) {
        if (!b->created || b->applied.isKinematic) continue;
        if (!b->wasActive && !b->body->isActive()) continue;
        written.push_back(b);
        nested |= b->depth > 0;
    }
    // A body below another body is written after it, so the parent's move does not drag
    // the child away from where the physics put it.
    if (nested)
        std::sort(written.begin(), written.end(), [](const RigidBody::Impl* a, const RigidBody::Impl* b) {
            return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
        });
    for (RigidBody::Impl* b : written) {
        const btTransform& t = b->body->getWorldTransform();
        b->gameObject->setPlacement(fromBt(t.getOrigin()), fromBt(t.getRotation()));
    }
    // What the object reads back is what the next sync compares against.
    for (RigidBody::Impl* b : written) {
        const GameObject& o = *b->gameObject;
        b->syncedPos = o.position();
        b->syncedRot = o.rotation();
        b->syncedVersion = kNoVersion;
    }
}

}  // namespace engine
