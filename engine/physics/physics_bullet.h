#pragma once
// Internal to the physics world: Bullet's collision dispatcher, dynamics world, solver and
// pair filter, each spared work whose result this game never uses.
#include <vector>

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_islands.h"

namespace engine {

class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    // Bullet's own, once waiting placements are handed over (see freshen).
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
};

// Bullet's world, spared the work whose result this game never uses; each override leaves
// every result as the stock world would give it (the bounds of shapeless bodies aside,
// which no pair ever uses).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

public:
    void updateAabbs() override;
    void synchronizeMotionStates() override;

protected:
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& info) override;
    void updateActivationState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    void createPredictiveContacts(btScalar) override;

private:
    bool predictsOnce();

    Islands islands;
    bool ownIslands = false;  // this step's islands are built by `islands`
};

// Bullet's solver, spared the bodies that meet nothing. It is handed every awake body, and
// many of ours (people in the air, a boat between waves) touch nothing in a step; for such a
// body its setup, the empty iterations and the write-back come down to the expressions in
// settleFree, taken in the solver's order, so its velocities read back bit for bit.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;

private:
    std::vector<const btCollisionObject*> met;
    std::vector<btCollisionObject*> kept;
    std::vector<btPersistentManifold*> touching;
};

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace engine
