#include "engine/physics/physics_bullet.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_contacts.h"

namespace engine {

namespace {

// A body without solid colliders meets nothing (see pairMatters), so its bounds in the
// broadphase never matter and are left as they are.
bool shapeless(const btCollisionObject* o) {
    const RigidBody::Impl* b = bodyImplOf(o);
    return b && b->children.empty();
}

bool finiteBt(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

bool still(const btRigidBody& body) {
    if (!body.getAngularVelocity().isZero()) return false;
    const btMatrix3x3& basis = body.getWorldTransform().getBasis();
    for (int r = 0; r < 3; ++r)
        if (!finiteBt(basis[r])) return false;
    return finiteBt(body.getLocalInertia());
}

// The solver adds each body's implicit gyroscopic impulse to an external torque impulse
// that starts as +0 (no torque reaches Bullet: ours goes into the velocity). For a body
// that does not turn at all, with a finite placement and inertia, that impulse works out
// to a signed zero, and +0 plus either zero is +0: the term changes no bit, so it is
// left out (a crate at rest). A body that turns keeps it, unless it was set to go without.
void spareGyroscopicTerm(btRigidBody& body) {
    constexpr int kGyro = BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
    if (body.isStaticOrKinematicObject()) return;
    const int flags = body.getFlags();
    const RigidBody::Impl* b = bodyImplOf(&body);
    const bool wantsTerm = (!b || b->applied.gyroscopic) && !still(body);
    const int wanted = wantsTerm ? flags | kGyro : flags & ~kGyro;
    if (wanted != flags) body.setFlags(wanted);
}

// What the solver makes of a body no contact or joint reaches: the impulses of the step's
// force and torque, the turning terms its flags ask for, zero corrections added to both
// velocities, and its placement written back as it was.
void settleFree(btRigidBody& body, const btContactSolverInfo& info) {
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

// The room a moved object's bounds get in the broadphase (see LooseBounds).
btScalar boundsSlack(const btCollisionObject& co) {
    // What rides the ship moves with it, a fifth of a unit a step at full speed: a unit of
    // room spares the broadphase four moves in five. A body the physics moves gets none, as
    // more room only made more pairs for the narrowphase to look at.
    const bool dynamic = co.getInternalType() == btCollisionObject::CO_RIGID_BODY && !co.isStaticOrKinematicObject();
    return dynamic ? 0.0f : 1.0f;
}

// Two boxes that a face of either parts, a contact threshold of room to spare on each side.
// Bullet's box pair reports points only where the boxes overlap, and a pair outlives its
// loose bounds in the broadphase a while (a boat beside the sea's volume, boats passing), so
// such a pair with no points kept would be worked out only to find nothing again: its
// manifold comes out of the narrow phase as it went in.
bool boxesApart(const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionShape& sa = *a.getCollisionShape();
    const btCollisionShape& sb = *b.getCollisionShape();
    if (sa.getShapeType() != BOX_SHAPE_PROXYTYPE || sb.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btVector3 ha = static_cast<const btBoxShape&>(sa).getHalfExtentsWithMargin();
    const btVector3 hb = static_cast<const btBoxShape&>(sb).getHalfExtentsWithMargin();
    const btMatrix3x3& ra = a.getWorldTransform().getBasis();
    const btMatrix3x3& rb = b.getWorldTransform().getBasis();
    const btVector3 d = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
    const btScalar room = 2 * gContactBreakingThreshold;
    // Axis by axis, as most pairs part on their first: |a's axis i against b's axes|.
    btVector3 reach[3];
    for (int i = 0; i < 3; ++i) {
        const btVector3 axis = ra.getColumn(i);
        reach[i].setValue(btFabs(axis.dot(rb.getColumn(0))), btFabs(axis.dot(rb.getColumn(1))),
                          btFabs(axis.dot(rb.getColumn(2))));
        if (btFabs(axis.dot(d)) > ha[i] + reach[i].dot(hb) + room) return true;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar across = ha[0] * reach[0][j] + ha[1] * reach[1][j] + ha[2] * reach[2][j];
        if (btFabs(rb.getColumn(j).dot(d)) > hb[j] + across + room) return true;
    }
    return false;
}

bool holdsPoints(btCollisionAlgorithm& algorithm) {
    static thread_local btManifoldArray manifolds;
    manifolds.resize(0);
    algorithm.getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts() > 0) return true;
    return false;
}

// Bullet's rest clock for one body (see DynamicsWorld::updateActivationState).
[[gnu::always_inline]] inline void restClock(btRigidBody& body, btScalar timeStep) {
    const bool clockRuns = !gDisableDeactivation && gDeactivationTime != btScalar(0);
    const int was = body.getActivationState();
    int state = was;
    const auto set = [&state](int s) {
        if (state != DISABLE_DEACTIVATION && state != DISABLE_SIMULATION) state = s;
    };
    if (state != ISLAND_SLEEPING && state != DISABLE_DEACTIVATION) {
        const btScalar linearRest = body.getLinearSleepingThreshold();
        const btScalar angularRest = body.getAngularSleepingThreshold();
        bool resting = body.getLinearVelocity().length2() < linearRest * linearRest;
        if (resting && body.isKinematicObject())
            if (RigidBody::Impl* b = bodyImplOf(&body)) settleSpin(*b);
        resting = resting && body.getAngularVelocity().length2() < angularRest * angularRest;
        if (resting) {
            body.setDeactivationTime(body.getDeactivationTime() + timeStep);
        } else {
            body.setDeactivationTime(btScalar(0));
            set(0);
        }
    }
    const bool wantsSleeping =
        state != DISABLE_DEACTIVATION && clockRuns &&
        (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION || body.getDeactivationTime() > gDeactivationTime);
    if (!wantsSleeping) {
        if (state != DISABLE_DEACTIVATION) set(ACTIVE_TAG);
    } else if (body.isStaticOrKinematicObject()) {
        set(ISLAND_SLEEPING);
    } else {
        if (state == ACTIVE_TAG) set(WANTS_DEACTIVATION);
        if (state == ISLAND_SLEEPING) {
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.setLinearVelocity(btVector3(0, 0, 0));
        }
    }
    if (state != was) body.forceActivationState(state);
}

}  // namespace

void refreshBounds(btCollisionWorld& world, btCollisionObject& co, LooseBounds& bounds, bool anew) {
    // As btCollisionWorld::updateSingleAabb works them out.
    btVector3 lo, hi;
    const btCollisionShape& shape = *co.getCollisionShape();
    shape.getAabb(co.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (world.getDispatchInfo().m_useContinuous && co.getInternalType() == btCollisionObject::CO_RIGID_BODY &&
        !co.isStaticOrKinematicObject()) {
        btVector3 lo2, hi2;
        shape.getAabb(co.getInterpolationWorldTransform(), lo2, hi2);
        lo.setMin(lo2 - threshold);
        hi.setMax(hi2 + threshold);
    }
    bounds.tightLo = lo;
    bounds.tightHi = hi;
    if (anew) bounds.valid = false;
    if (bounds.valid && bounds.lo.x() <= lo.x() && bounds.lo.y() <= lo.y() && bounds.lo.z() <= lo.z() &&
        hi.x() <= bounds.hi.x() && hi.y() <= bounds.hi.y() && hi.z() <= bounds.hi.z())
        return;
    const btScalar slack = boundsSlack(co);
    const btVector3 room(slack, slack, slack);
    if (!co.isStaticObject() && !((hi - lo + 2 * room).length2() < btScalar(1e12))) {
        // Bullet's own refresh deals with a body gone astray (it takes it out of play).
        world.updateSingleAabb(&co);
        bounds.valid = false;
        return;
    }
    bounds.lo = lo - room;
    bounds.hi = hi + room;
    bounds.valid = true;
    world.getBroadphase()->setAabb(co.getBroadphaseHandle(), bounds.lo, bounds.hi, world.getDispatcher());
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (!pairMatters(a, b)) return false;
    // Two resting parties keep the contacts they had, as Bullet does; triggers never
    // rest, so they are always looked at.
    return a->isActive() || b->isActive();
}

void Dispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    freshen(a);
    freshen(b);
    if (pair.m_algorithm && boxesApart(*a, *b) && !holdsPoints(*pair.m_algorithm)) return;
    defaultNearCallback(pair, dispatcher, info);
}

// Bullet would refresh the bounds of every awake object here. Static colliders, triggers
// and kinematic bodies move only when their objects do, and the sync refreshes them right
// then; only bodies the physics itself moves need it, and they need it now. A body whose
// bounds shrank or stayed put leaves the broadphase's larger ones standing.
void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isActive() || body->isStaticOrKinematicObject() || shapeless(body)) continue;
        if (RigidBody::Impl* b = bodyImplOf(body))
            refreshBounds(*this, *body, b->bounds);
        else
            updateSingleAabb(body);
    }
}

// Bullet hands every awake body's placement to its motion state after each step, walking the
// bodies to find those that have one. The engine gives none a motion state; should a body
// have one all the same, Bullet's pass runs as ever.
void DynamicsWorld::synchronizeMotionStates() {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        if (m_nonStaticRigidBodies[i]->getMotionState()) {
            btDiscreteDynamicsWorld::synchronizeMotionStates();
            return;
        }
    }
}

// As Bullet's, over the bodies alone, with each kinematic body's turn rate left for
// settleSpin: only its speed is worked out here (the same expression Bullet uses).
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    if (timeStep == btScalar(0)) return;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        RigidBody::Impl* b = bodyImplOf(body);
        if (!b) {
            body->saveKinematicState(timeStep);
            continue;
        }
        if (b->deferred) {
            if (b->movedSinceStep) {
                // Left for catchUp, and for the rest clock too, which this move started at zero.
                b->beforePos = b->lastPos;
                b->beforeRot = b->lastRot;
                b->lastPos = b->syncedPos;
                b->lastRot = b->syncedRot;
                b->lastStep = timeStep;
                b->deferredStepped = true;
                b->movedSinceStep = false;
                continue;
            }
            catchUp(*b);  // a step without a move lets the rest clock run on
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
void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    const int n = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        if (RigidBody::Impl* b = bodyImplOf(m->getBody0())) settleSpin(*b);
        if (RigidBody::Impl* b = bodyImplOf(m->getBody1())) settleSpin(*b);
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) spareGyroscopicTerm(*m_nonStaticRigidBodies[i]);
    if (ownIslands)
        islands.solve(*this, info);
    else
        btDiscreteDynamicsWorld::solveConstraints(info);
}

void DynamicsWorld::calculateSimulationIslands() {
    ownIslands = Islands::cover(*this, m_predictiveManifolds.size());
    if (ownIslands)
        islands.build(*this, m_nonStaticRigidBodies);
    else
        btDiscreteDynamicsWorld::calculateSimulationIslands();
}

// Bullet's rest clock, over the same bodies in the same order, with each body's state worked
// out in full before it is stored once (Bullet stores a body that stays awake twice a step).
// A kinematic body's turn rate is read only when it moves slower than its rest speed (the
// two tests are joined by a short-circuit and), so only then is it worked out. A deferred
// body's clock is run when it catches up.
void DynamicsWorld::updateActivationState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.isKinematicObject())
            if (const RigidBody::Impl* b = bodyImplOf(&body); b && b->deferred) continue;
        restClock(body, timeStep);
    }
}

void runRestClock(btRigidBody& body, btScalar timeStep) { restClock(body, timeStep); }

// Drag is applied by integrate(); Bullet's own damping stays at zero, where it would
// only multiply every velocity by a power of one, twice per body and step.
// Bullet predicts every body's placement here and again after the solver, from the
// velocities the solver left. Nothing in between reads the first prediction (the bounds are
// not swept and no body moves continuously), so each awake body's placement is predicted
// once, in integrateTransforms; a resting body's is never read. Continuous motion and
// speculative contacts read it, so a world using either predicts as Bullet does.
bool DynamicsWorld::predictsOnce() {
    return !getDispatchInfo().m_useContinuous && !getApplySpeculativeContactRestitution();
}

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
    if (!predictsOnce()) {
        btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        if (body->getLinearDamping() != 0.0f || body->getAngularDamping() != 0.0f) body->applyDamping(timeStep);
    }
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    if (!predictsOnce()) {
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.0f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        btTransform predicted;
        body->predictIntegratedTransform(timeStep, predicted);
        body->proceedToTransform(predicted);
    }
}

// No body here uses continuous collision (none sets a motion threshold), so no predictive
// contact would ever be made; Bullet would still predict every body's motion to find out.
void DynamicsWorld::createPredictiveContacts(btScalar) {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

btScalar Solver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                            int numManifolds, btTypedConstraint** constraints, int numConstraints,
                            const btContactSolverInfo& info, btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
    // A manifold without points (two boats side by side, not yet touching) gives the solver
    // no row; all it would do is draw its bodies into the solver, which then works their
    // velocities out as settleFree does. So only manifolds with points count as meeting.
    touching.clear();
    met.clear();
    for (int i = 0; i < numManifolds; ++i) {
        if (manifolds[i]->getNumContacts() == 0) continue;
        touching.push_back(manifolds[i]);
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
    if (kept.empty() && touching.empty() && numConstraints == 0) return 0;
    return btSequentialImpulseConstraintSolver::solveGroup(kept.data(), static_cast<int>(kept.size()), touching.data(),
                                                           static_cast<int>(touching.size()), constraints,
                                                           numConstraints, info, debugDrawer, dispatcher);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    return pairMatters(static_cast<const btCollisionObject*>(a->m_clientObject),
                       static_cast<const btCollisionObject*>(b->m_clientObject));
}

}  // namespace engine
