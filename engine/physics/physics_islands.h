#pragma once
// Internal to the physics world: Bullet's simulation islands, built over the bodies the
// physics moves instead of over every collision object.
#include <vector>

#include "engine/physics/physics_internal.h"

namespace engine {

// Bullet walks every collision object several times a step to group bodies into islands,
// though only the bodies the physics moves ever join one; most of our objects are static
// colliders and triggers. These islands come from the same union of the same pairs, the
// same sorts, the same rest and wake rules, and go to the solver in the same groups and
// order, so every result is as Bullet's.
class Islands {
public:
    // Joints and predictive contacts join islands too, and unsplit islands or sorted pairs
    // change what the solver is handed: a world using any of them is left to Bullet.
    static bool cover(btDiscreteDynamicsWorld& world, int predictiveManifolds);

    // As btDiscreteDynamicsWorld::calculateSimulationIslands: `movable` is the world's list
    // of bodies that are not static.
    void build(btDiscreteDynamicsWorld& world, const btAlignedObjectArray<btRigidBody*>& movable);
    // As Bullet's island pass and its solver callback: puts resting islands to sleep, lets
    // kinematic bodies wake what they touch and hands the awake islands to the solver.
    void solve(btDiscreteDynamicsWorld& world, btContactSolverInfo& info);

private:
    int root(int body);
    void settle(btCollisionWorld& world);
    void flush(btDiscreteDynamicsWorld& world, btContactSolverInfo& info);

    // The bodies that can join an island, in the world's order: a body's island tag is its
    // place here until the pairs are joined, and then the place of its island's root, which
    // is what Bullet's own union of the same pairs in the same order makes it.
    btAlignedObjectArray<btCollisionObject*> bodies;
    std::vector<int> parent;
    // The bodies of each island, linked from the island's root.
    std::vector<int> firstOf;
    std::vector<int> nextOf;
    btAlignedObjectArray<btPersistentManifold*> manifolds;
    btAlignedObjectArray<btCollisionObject*> groupBodies;
    btAlignedObjectArray<btPersistentManifold*> groupManifolds;
};

}  // namespace engine
