#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/physics_contacts.h"
#include "engine/physics/physics_internal.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

namespace {

// Bullet multiplies the frictions of the two parties; each carries the square root of the
// friction the two should have together.
constexpr btScalar kFriction = 0.7745967f;  // sqrt(0.6)
constexpr float kMinMass = 1e-7f;
// Every object meets every other in the broadphase; which pairs matter is decided by
// pairMatters, because Bullet's default groups keep kinematic bodies away from statics.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
constexpr btScalar kOverlapTouching = 1e-4f;

class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (!pairMatters(a, b)) return false;
        // Two resting parties keep the contacts they had, as Bullet does; triggers never
        // rest, so they are always looked at.
        return a->isActive() || b->isActive();
    }
};

const PhysicsProxy* proxyOf(const btCollisionObject* o) {
    return static_cast<const PhysicsProxy*>(o->getUserPointer());
}

RigidBody::Impl* bodyImplOf(const btCollisionObject* o) {
    const PhysicsProxy* p = proxyOf(o);
    return p ? p->body : nullptr;
}

// A body without solid colliders meets nothing (see pairMatters), so its bounds in the
// broadphase never matter and are left as they are.
bool shapeless(const btCollisionObject* o) {
    const RigidBody::Impl* b = bodyImplOf(o);
    return b && b->children.empty();
}

// Bullet's world, spared the work whose result this game never uses; each override leaves
// every result as the stock world would give it (the bounds of shapeless bodies aside,
// which no pair ever uses).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

private:
    // A placement predicted from a body's placement and velocities (Bullet's expression uses
    // nothing else), and those inputs, compared bit for bit.
    struct Prediction {
        const btRigidBody* body = nullptr;
        btTransform from;
        btVector3 linear;
        btVector3 angular;
        btTransform to;

        bool madeFrom(const btRigidBody& b) const {
            return body == &b && sameBits(from, b.getWorldTransform()) && sameBits(angular, b.getAngularVelocity()) &&
                   sameMove(b.getLinearVelocity());
        }
        // The solver hands back +0 where a body had -0 (it adds a +0 impulse). The place
        // moves by velocity times step, and either zero added to a coordinate that is not
        // zero itself leaves it as it was, so such a velocity predicts the same place.
        bool sameMove(const btVector3& v) const {
            for (int k = 0; k < 3; ++k) {
                if (sameBits(linear[k], v[k])) continue;
                if (!(linear[k] == 0.0f && v[k] == 0.0f && from.getOrigin()[k] != 0.0f)) return false;
            }
            return true;
        }
        template <class T>
        static bool sameBits(const T& x, const T& y) {
            return std::memcmp(&x, &y, sizeof(T)) == 0;
        }
    };
    std::vector<Prediction> predictions;  // per index of m_nonStaticRigidBodies, this step

public:
    // Bullet would refresh the bounds of every awake object here. Static colliders, triggers
    // and kinematic bodies move only when their objects do, and the sync refreshes them right
    // then; only bodies the physics itself moves need it, and they need it now.
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isActive() && !body->isStaticOrKinematicObject() && !shapeless(body)) updateSingleAabb(body);
        }
    }

protected:
    // As Bullet's, over the bodies alone, with each kinematic body's turn rate left for
    // settleSpin: only its speed is worked out here (the same expression Bullet uses).
    void saveKinematicState(btScalar timeStep) override {
        if (timeStep == btScalar(0)) return;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
            RigidBody::Impl* b = bodyImplOf(body);
            if (!b) {
                body->saveKinematicState(timeStep);
                continue;
            }
            const btTransform& from = body->getInterpolationWorldTransform();
            const btTransform& to = body->getWorldTransform();
            const btVector3 v = (to.getOrigin() - from.getOrigin()) / timeStep;
            b->spinFrom = from;
            b->spinTo = to;
            b->spinStep = timeStep;
            b->spinPending = true;
            body->setLinearVelocity(v);
            body->setInterpolationLinearVelocity(v);
            body->setInterpolationWorldTransform(to);
        }
    }

    // The solver reads the velocity of every kinematic body that meets something.
    void solveConstraints(btContactSolverInfo& info) override {
        const int n = m_dispatcher1->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
            if (RigidBody::Impl* b = bodyImplOf(m->getBody0())) settleSpin(*b);
            if (RigidBody::Impl* b = bodyImplOf(m->getBody1())) settleSpin(*b);
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) spareGyroscopicTerm(*m_nonStaticRigidBodies[i]);
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

    // The solver adds each body's implicit gyroscopic impulse to an external torque impulse
    // that starts as +0 (no torque reaches Bullet: ours goes into the velocity). For a body
    // that does not turn at all, with a finite placement and inertia, that impulse works out
    // to a signed zero, and +0 plus either zero is +0: the term changes no bit, so it is
    // left out (a lifeboat on the water, a crate at rest). A body that turns keeps it.
    static void spareGyroscopicTerm(btRigidBody& body) {
        constexpr int kGyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        if (body.isStaticOrKinematicObject()) return;
        const int flags = body.getFlags();
        const int wanted = still(body) ? flags & ~kGyro : flags | kGyro;
        if (wanted != flags) body.setFlags(wanted);
    }

    static bool still(const btRigidBody& body) {
        if (!body.getAngularVelocity().isZero()) return false;
        const btMatrix3x3& basis = body.getWorldTransform().getBasis();
        for (int r = 0; r < 3; ++r)
            if (!finiteBt(basis[r])) return false;
        return finiteBt(body.getLocalInertia());
    }

    static bool finiteBt(const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    }

    // Bullet's rest clock reads the turn rate only of a body moving slower than its rest
    // speed (the two tests are joined by a short-circuit and).
    void updateActivationState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isKinematicObject()) continue;
            const btScalar rest = body->getLinearSleepingThreshold();
            if (body->getLinearVelocity().length2() < rest * rest)
                if (RigidBody::Impl* b = bodyImplOf(body)) settleSpin(*b);
        }
        btDiscreteDynamicsWorld::updateActivationState(timeStep);
    }

    // Drag is applied by integrate(); Bullet's own damping stays at zero, where it would
    // only multiply every velocity by a power of one, twice per body and step.
    // Each prediction is kept with what it was made from, for integrateTransforms.
    void predictUnconstraintMotion(btScalar timeStep) override {
        predictions.resize(static_cast<std::size_t>(m_nonStaticRigidBodies.size()));
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            Prediction& p = predictions[static_cast<std::size_t>(i)];
            p.body = nullptr;
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getLinearDamping() != 0.0f || body->getAngularDamping() != 0.0f) body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            p.body = body;
            p.from = body->getWorldTransform();
            p.linear = body->getLinearVelocity();
            p.angular = body->getAngularVelocity();
            p.to = body->getInterpolationWorldTransform();
        }
    }

    // As Bullet's, which predicts every awake body's placement a second time from its
    // velocities after the solver. A body the solver left exactly as it was (a boat on open
    // water: no contact, so no impulse) gets the same prediction from the same inputs, so the
    // one made before the solver is used.
    void integrateTransforms(btScalar timeStep) override {
        if (getApplySpeculativeContactRestitution()) {
            btDiscreteDynamicsWorld::integrateTransforms(timeStep);
            return;
        }
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (getDispatchInfo().m_useContinuous && body->getCcdSquareMotionThreshold() != 0) {
                integrateTransformsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);  // motion clamping
                continue;
            }
            body->setHitFraction(1.0f);
            if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
            const std::size_t at = static_cast<std::size_t>(i);
            if (at < predictions.size() && predictions[at].madeFrom(*body)) {
                body->proceedToTransform(predictions[at].to);
                continue;
            }
            btTransform predicted;
            body->predictIntegratedTransform(timeStep, predicted);
            body->proceedToTransform(predicted);
        }
    }

    // No body here uses continuous collision (none sets a motion threshold), so no predictive
    // contact would ever be made; Bullet would still predict every body's motion to find out.
    void createPredictiveContacts(btScalar) override {
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};

// Bullet's solver, spared the bodies that meet nothing. It is handed every awake body, and
// many of ours (people in the air, a boat between waves) touch nothing in a step; for such a
// body its setup, the empty iterations and the write-back come down to the expressions in
// settleFree, taken in the solver's order, so its velocities read back bit for bit.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override {
        met.clear();
        for (int i = 0; i < numManifolds; ++i) {
            met.push_back(manifolds[i]->getBody0());
            met.push_back(manifolds[i]->getBody1());
        }
        for (int i = 0; i < numConstraints; ++i) {
            met.push_back(&constraints[i]->getRigidBodyA());
            met.push_back(&constraints[i]->getRigidBodyB());
        }
        std::sort(met.begin(), met.end());
        kept.clear();
        for (int i = 0; i < numBodies; ++i) {
            btRigidBody* body = btRigidBody::upcast(bodies[i]);
            if (body && body->getInvMass() != 0 && !std::binary_search(met.begin(), met.end(), bodies[i]))
                settleFree(*body, info);
            else
                kept.push_back(bodies[i]);
        }
        if (kept.empty() && numManifolds == 0 && numConstraints == 0) return 0;
        return btSequentialImpulseConstraintSolver::solveGroup(kept.data(), static_cast<int>(kept.size()), manifolds,
                                                               numManifolds, constraints, numConstraints, info,
                                                               debugDrawer, dispatcher);
    }

private:
    // What the solver makes of a body no contact or joint reaches: the impulses of the step's
    // force and torque, the turning terms its flags ask for, zero corrections added to both
    // velocities, and its placement written back as it was.
    static void settleFree(btRigidBody& body, const btContactSolverInfo& info) {
        const btScalar dt = info.m_timeStep;
        const btVector3 forceImpulse = body.getTotalForce() * body.getInvMass() * dt;
        btVector3 torqueImpulse = body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt;
        const int flags = body.getFlags();
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
            torqueImpulse -=
                body.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) * body.getInvInertiaTensorWorld() * dt;
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
            torqueImpulse += body.computeGyroscopicImpulseImplicit_World(dt);
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
            torqueImpulse += body.computeGyroscopicImpulseImplicit_Body(dt);
        const btVector3 none(0, 0, 0);
        btVector3 linear = body.getLinearVelocity();
        btVector3 angular = body.getAngularVelocity();
        linear += none;
        angular += none;
        const btTransform placement = body.getWorldTransform();
        body.setLinearVelocity(linear + forceImpulse);
        body.setAngularVelocity(angular + torqueImpulse);
        if (info.m_splitImpulse) body.setWorldTransform(placement);
        body.setCompanionId(-1);
    }

    std::vector<const btCollisionObject*> met;
    std::vector<btCollisionObject*> kept;
};

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return pairMatters(static_cast<const btCollisionObject*>(a->m_clientObject),
                           static_cast<const btCollisionObject*>(b->m_clientObject));
    }
};

Vec3 lossyScale(const GameObject& o) {
    Vec3 s = o.localScale();
    for (const GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whether a query may report anything on this collision object. Results are filtered by layer
// one collider at a time anyway; asking first spares the narrow phase on objects whose every
// collider would be turned away (a tap ray crosses the whole field of ice for one control pad).
bool queryMayHit(const btCollisionObject* o, LayerMask mask, bool triggers) {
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

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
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
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    LayerMask mask;
    bool triggers = false;
    std::vector<Collider::Impl*>* found = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return queryMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > kOverlapTouching) return 0;
        const bool probeFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const PhysicsProxy* p = proxyOf(other);
        Collider::Impl* c = p ? colliderAt(*p, probeFirst ? index1 : index0) : nullptr;
        if (c && mask.has(c->self.object().layer())) found->push_back(c);
        return 0;
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& self, Scene& scene) : self(self), scene(scene), contacts(scene) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // Gravity, forces and drag are applied to the velocities before each step (see
        // integrate), so Bullet's own gravity stays off.
        world.setGravity(btVector3(0, 0, 0));
        // Resting and static objects keep their bounds until they are moved, which the sync
        // does by hand.
        world.setForceUpdateAllAabbs(false);
    }

    PhysicsWorld& self;
    Scene& scene;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    Solver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    ContactTracker contacts;

    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<Collider::Impl*> colliders;  // registration order
    uint64_t nextOrder = 1;
    // Standalone colliders by object, for placementMarked (lookup only), and those due a look.
    std::vector<std::pair<const GameObject*, Collider::Impl*>> watched;
    std::vector<Collider::Impl*> due;
    std::vector<RigidBody::Impl*> bodies;  // registration order
    std::vector<RigidBody::Impl*> written;
    // The objects carrying a body of this world, for finding the body above a collider
    // without looking through every component on the way. Lookup only; never iterated.
    std::vector<std::pair<const GameObject*, RigidBody::Impl*>> bodyObjects;
    std::vector<std::pair<uint64_t, Collider::Impl*>> overlaps;  // creation order, collider
    std::vector<std::string> problems;
    uint64_t nextSerial = 1;
    bool staticMoved = false;
    // Which body owns a collider, its world scale and a body's depth follow from the tree and
    // from the set of bodies alone. The stamp grows when either may have changed, and only
    // then is everything worked out again.
    bool bodiesChanged = true;
    uint64_t seenStructure = 0;
    uint64_t layoutStamp = 1;
    // A body or collider was registered or marked since the last reconcile().
    bool edited = true;

    // Everything into Bullet before a step; before a query only the placements the query
    // can see (the rest follow at the next step or query that can see them).
    struct QueryScope {
        LayerMask mask;
        bool triggers = false;
    };
    void prepare(const QueryScope* scope = nullptr);
    // Bodies made and configured, colliders built and placed, compounds rebuilt, as the
    // marks and the layout ask.
    void reconcile();
    void integrate(float dt);
    void writeBack();

    // Bodies.
    BodyParams paramsOf(RigidBody& r);
    void createBody(RigidBody::Impl& b);
    void configureBody(RigidBody::Impl& b, bool kinematicChanged);
    void rebuildBody(RigidBody::Impl& b);
    // `stepping`: Bullet's step refreshes a dynamic body's bounds itself, right after.
    void syncBody(RigidBody::Impl& b, bool stepping);
    btVector3 inertiaOf(const RigidBody::Impl& b) const;
    void detachBody(RigidBody::Impl& b);

    // Colliders.
    void indexBodyObjects();
    RigidBody::Impl* bodyOn(const GameObject& o) const;
    RigidBody::Impl* ownerFor(const GameObject& o) const;
    void resolveCollider(Collider::Impl& c);
    void place(Collider::Impl& c, RigidBody::Impl* owner);
    void unplace(Collider::Impl& c);
    void placeInBody(Collider::Impl& c, const RigidBody::Impl& b);
    void syncStandalone(Collider::Impl& c);
    void makeDue(Collider::Impl& c);
    void wakePartners(const btCollisionObject* co);
    void wakeAroundMovedStatics();
    double reachFrom(const Vec3& origin);
};

// ---------------------------------------------------------------------------------------
// The step.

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
        std::sort(due.begin(), due.end(),
                  [](const Collider::Impl* a, const Collider::Impl* b) { return a->order < b->order; });
        std::size_t kept = 0;
        for (Collider::Impl* c : due) {
            if (!c->object) {
                c->due = false;
                continue;
            }
            const bool looked = seen(c->object.get());
            if (looked) syncStandalone(*c);
            if (!looked || c->movedThisStep || c->syncedOwnVersion == kNoVersion)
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
        const Vec3 force = b->force, torque = b->torque;
        b->force = b->torque = Vec3(0.0f);
        if (b->applied.isKinematic) continue;
        const bool pushed = force != Vec3(0.0f) || torque != Vec3(0.0f);
        if (pushed) {
            // A push restarts the rest clock as well as waking: a slow body under a steady
            // push must build up speed, not be stopped dead every time the clock runs out.
            rb.activate(true);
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
        GameObject& o = *b->gameObject;
        o.setPosition(fromBt(t.getOrigin()));
        o.setRotation(fromBt(t.getRotation()));
    }
    // What the object reads back is what the next sync compares against.
    for (RigidBody::Impl* b : written) {
        const GameObject& o = *b->gameObject;
        b->syncedPos = o.position();
        b->syncedRot = o.rotation();
        b->syncedVersion = kNoVersion;
    }
}

// ---------------------------------------------------------------------------------------
// Bodies.

BodyParams PhysicsWorld::Impl::paramsOf(RigidBody& r) {
    BodyParams p;
    p.mass = r.mass();
    p.isKinematic = r.isKinematic();
    p.useGravity = r.useGravity();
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
    settleSpin(b);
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
    if (kinematicChanged && b.inWorld) world.refreshBroadphaseProxy(&rb);
}

void PhysicsWorld::Impl::rebuildBody(RigidBody::Impl& b) {
    btRigidBody& rb = *b.body;
    wakePartners(&rb);
    // The old compound stays alive until Bullet has let go of it.
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    b.compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
    b.singleShape = b.children.size() == 1 && b.children.front()->localIsIdentity;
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
        world.updateSingleAabb(&rb);
    }
    b.shapeDirty = false;
}

void PhysicsWorld::Impl::syncBody(RigidBody::Impl& b, bool stepping) {
    btRigidBody& rb = *b.body;
    const GameObject& o = *b.gameObject;
    // An unchanged placement version means the placement reads back bit for bit as when it
    // last matched, so the comparisons below would find nothing to do.
    const uint64_t version = o.worldVersion();
    const Vec3 pos = o.position();
    const Quat rot = o.rotation();
    if (version != b.syncedVersion) {
        if ((pos != b.syncedPos || rot != b.syncedRot) && finite(pos)) {
            // Moved by a script: the body jumps there. A dynamic body keeps its velocity; a
            // kinematic one gets the velocity of the move.
            const btTransform t = toBt(pos, rot);
            if (b.applied.isKinematic) {
                rb.setWorldTransform(t);
                rb.activate(true);
            } else {
                rb.setCenterOfMassTransform(t);
                rb.activate(true);
            }
            if ((!stepping || b.applied.isKinematic) && !b.children.empty()) world.updateSingleAabb(&rb);
            b.syncedPos = pos;
            b.syncedRot = rot;
        }
        // A placement that is not a number never matches, and is looked at every time.
        b.syncedVersion = pos == b.syncedPos && rot == b.syncedRot ? version : kNoVersion;
    }
    // Colliders on objects below the body's own move with their objects.
    bool childMoved = false;
    for (Collider::Impl* c : b.children) {
        const GameObject& co = *c->gameObject;
        if (&co == &o) continue;
        const uint64_t own = co.worldVersion();
        if (own == c->syncedOwnVersion && version == c->syncedBodyVersion) continue;
        const Quat inv = glm::conjugate(rot);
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
        b.compound->recalculateLocalAabb();
        if (!stepping || b.applied.isKinematic) world.updateSingleAabb(&rb);
        if (!b.applied.isKinematic) rb.activate(true);
    }
    if (b.depthStamp != layoutStamp) {
        b.depth = 0;
        for (const GameObject* p = o.parent(); p; p = p->parent())
            if (bodyOn(*p)) ++b.depth;
        b.depthStamp = layoutStamp;
    }
}

void PhysicsWorld::Impl::detachBody(RigidBody::Impl& b) {
    if (!b.created) return;
    wakePartners(b.body.get());
    // Its colliders fall back to another body or to the static world at the next step.
    for (Collider::Impl* c : b.children) {
        c->placed = false;
        c->owner = nullptr;
        c->childIndex = -1;
    }
    b.children.clear();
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

// ---------------------------------------------------------------------------------------
// Colliders.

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
    // Triggers are checked every step; static solids rest until something moves them.
    co->forceActivationState(c.applied.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    world.addCollisionObject(co.get(), kGroup, kMask);
    c.object = std::move(co);
    GameObject& host = *c.gameObject;
    host.watchPlacement();
    // By object only: colliders of one object sit side by side, which is all the lookup needs.
    const auto at =
        std::upper_bound(watched.begin(), watched.end(), &host,
                         [](const GameObject* key, const auto& entry) { return std::less<>()(key, entry.first); });
    watched.insert(at, {&host, &c});
    makeDue(c);
}

void PhysicsWorld::Impl::unplace(Collider::Impl& c) {
    if (!c.placed) return;
    if (c.object) {
        wakePartners(c.object.get());
        world.removeCollisionObject(c.object.get());
        c.object.reset();
        std::erase(watched, std::make_pair(static_cast<const GameObject*>(c.gameObject), &c));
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
}

void PhysicsWorld::Impl::syncStandalone(Collider::Impl& c) {
    btCollisionObject& co = *c.object;
    const GameObject& o = *c.gameObject;
    c.movedThisStep = false;
    // As for bodies: an unchanged placement version leaves nothing to compare.
    const uint64_t version = o.worldVersion();
    if (version != c.syncedOwnVersion) {
        const Vec3 pos = o.position();
        const Quat rot = o.rotation();
        if ((pos != c.syncedPos || rot != c.syncedRot) && finite(pos)) {
            const btTransform t = toBt(pos + rot * c.scaledCenter, rot);
            co.setWorldTransform(t);
            co.setInterpolationWorldTransform(t);
            world.updateSingleAabb(&co);
            c.syncedPos = pos;
            c.syncedRot = rot;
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

// ---------------------------------------------------------------------------------------
// Public face.

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world; any still here are let go of without
    // touching their objects.
    for (RigidBody::Impl* b : impl_->bodies) {
        for (Collider::Impl* c : b->children) c->placed = false, c->owner = nullptr;
        b->children.clear();
        if (b->inWorld) impl_->world.removeRigidBody(b->body.get());
        b->body.reset();
        b->compound.reset();
        b->created = b->inWorld = false;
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

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = g;
    for (RigidBody::Impl* b : impl_->bodies)
        if (b->created && !b->applied.isKinematic) b->body->activate(true);
}

void PhysicsWorld::step(float dt) {
    Impl& w = *impl_;
    w.prepare();
    if (!(dt > 0.0f)) return;
    w.integrate(dt);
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
    const double length = std::min(static_cast<double>(maxDistance), w.reachFrom(origin));
    const Vec3 end = Vec3(glm::dvec3(origin) + glm::dvec3(dir) * length);

    RayCallback cb;
    cb.mask = mask;
    cb.triggers = hitTriggers;
    w.world.rayTest(toBt(origin), toBt(end), cb);
    if (!cb.hit) return std::nullopt;

    RaycastHit hit;
    hit.collider = &cb.hit->self;
    hit.object = &hit.collider->object();
    hit.distance = static_cast<float>(cb.m_closestHitFraction * length);
    hit.point = Vec3(glm::dvec3(origin) + glm::dvec3(dir) * double(hit.distance));
    const Vec3 n = fromBt(cb.normal);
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

    for (const Collider::Impl* c : found)
        if (!w.contacts.knowsOrderOf(c->self.object())) {
            w.contacts.refreshOrder();
            break;
        }
    w.overlaps.clear();
    for (Collider::Impl* c : found) w.overlaps.emplace_back(w.contacts.orderOf(c->self.object(), c->componentIndex), c);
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
    impl_->unplace(c);
    c.shape.reset();
    c.built = false;
    c.world = nullptr;
    std::erase(impl_->colliders, &c);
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
    impl_->bodiesChanged = true;
}

void PhysicsWorld::componentEdited() { impl_->edited = true; }

void PhysicsWorld::placementMarked(const GameObject& object) {
    Impl& w = *impl_;
    auto it =
        std::lower_bound(w.watched.begin(), w.watched.end(), &object,
                         [](const auto& entry, const GameObject* key) { return std::less<>()(entry.first, key); });
    for (; it != w.watched.end() && it->first == &object; ++it) w.makeDue(*it->second);
}

void PhysicsWorld::bodyRemoved(RigidBody& body) {
    RigidBody::Impl& b = body.impl();
    if (b.world != this) return;
    impl_->detachBody(b);
    b.world = nullptr;
    std::erase(impl_->bodies, &b);
    impl_->bodiesChanged = true;
}

}  // namespace engine
