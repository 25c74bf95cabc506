#pragma once
// Internal to the physics world: Bullet's collision dispatcher, dynamics world, solver and
// pair filter, each spared work whose result this game never uses.
#include <cstring>
#include <vector>

#include "engine/physics/physics_internal.h"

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
    void updateAabbs() override;

protected:
    void saveKinematicState(btScalar timeStep) override;
    void solveConstraints(btContactSolverInfo& info) override;
    void updateActivationState(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;
    void integrateTransforms(btScalar timeStep) override;
    void createPredictiveContacts(btScalar) override;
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
