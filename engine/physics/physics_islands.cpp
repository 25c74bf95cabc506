/*
 * Groups the moving bodies of a Bullet world into islands, lets islands at rest sleep and hands
 * the awake ones to the constraint solver. build() tags each body with its island by joining
 * overlapping pairs in a union-find. solve() then has settle() link the bodies of each island,
 * update their activation and collect the manifolds that need a response, after which it walks
 * islands and sorted manifolds side by side. The body pointers and tags stay in members between
 * the two calls, so build() must come before solve() and the bodies must still exist then.
 */
#include "engine/physics/physics_islands.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine {

namespace {

// The island a manifold belongs to, and the order Bullet sorts manifolds in: by island
// alone, with its own quicksort, so that equal islands keep the order that sort leaves.
int islandOf(const btPersistentManifold* m) {
    // A static or kinematic party carries tag -1, so the other party names the island: tags -1 and
    // 4 give 4.
    const int tag0 = m->getBody0()->getIslandTag();
    return tag0 >= 0 ? tag0 : m->getBody1()->getIslandTag();
}

struct ByIsland {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return islandOf(a) < islandOf(b);
    }
};

}  // namespace

// flush() and solve() pass the solver no constraints at all, so a world with even one joint has to
// be refused here.
bool Islands::cover(btDiscreteDynamicsWorld& world, int predictiveManifolds) {
    return world.getNumConstraints() == 0 && predictiveManifolds == 0 &&
           world.getSimulationIslandManager()->getSplitIslands() &&
           !world.getDispatchInfo().m_deterministicOverlappingPairs;
}

void Islands::build(btDiscreteDynamicsWorld& world, const btAlignedObjectArray<btRigidBody*>& movable) {
    // Bullet numbers the objects that are neither static nor kinematic in the order of the
    // world's object list; only bodies can be such objects.
    bodies.resize(0);
    for (int i = 0; i < movable.size(); ++i) {
        btRigidBody* body = movable[i];
        // A kinematic body can be in the list. Its tag of -1 keeps it from naming an island in
        // islandOf().
        if (body->isStaticOrKinematicObject()) {
            body->setIslandTag(-1);
            body->setCompanionId(-2);
            continue;
        }
        // One step of an insertion sort by world array index: with 3 and 7 in place, 5 is
        // appended, 7 moves up a place and 5 lands between them. It costs little as long as the
        // list is nearly in order.
        int at = bodies.size();
        bodies.push_back(body);
        for (; at > 0 && bodies[at - 1]->getWorldArrayIndex() > body->getWorldArrayIndex(); --at)
            bodies[at] = bodies[at - 1];
        bodies[at] = body;
    }
    const int n = bodies.size();
    parent.resize(static_cast<std::size_t>(n));
    // Tags are places in `bodies`, so they can be given out once the sort above is finished. Each
    // body starts as its own root.
    for (int i = 0; i < n; ++i) {
        bodies[i]->setIslandTag(i);
        bodies[i]->setCompanionId(-1);
        parent[static_cast<std::size_t>(i)] = i;
    }
    btOverlappingPairCache& pairs = *world.getPairCache();
    const int numPairs = pairs.getNumOverlappingPairs();
    // Without pairs there is no first element to point at.
    const btBroadphasePair* pair = numPairs ? pairs.getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < numPairs; ++i) {
        const auto* a = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
        // root() indexes `parent` with the tag, so both parties must have a place in `bodies`.
        // This test drops static and kinematic objects, whose tag is -1, and those without contact
        // response, which must not tie bodies together.
        if (!(a && a->mergesSimulationIslands() && b && b->mergesSimulationIslands())) continue;
        // Bullet's union: the first party's root goes under the second's.
        const int ra = root(a->getIslandTag()), rb = root(b->getIslandTag());
        // The direction decides which place names the island, and so when it is solved: pairs
        // (0,1) and (1,2) set parent[0] = 1 and parent[1] = 2, making 2 the root of all three.
        if (ra != rb) parent[static_cast<std::size_t>(ra)] = rb;
    }
    for (int i = 0; i < n; ++i) bodies[i]->setIslandTag(root(i));
}

// Halves the path while climbing, which leaves every root as it was. In the chain 0, 1, 2, 3,
// root(0) points 0 at 2, goes on from 2 and returns 3.
int Islands::root(int body) {
    while (parent[static_cast<std::size_t>(body)] != body) {
        const int up = parent[static_cast<std::size_t>(body)];
        parent[static_cast<std::size_t>(body)] = parent[static_cast<std::size_t>(up)];
        body = parent[static_cast<std::size_t>(up)];
    }
    return body;
}

// Each island as a whole: asleep when none of its bodies is awake for good, otherwise its
// sleeping bodies are woken to rest again. Islands are taken by their roots' places, the
// order Bullet sorts them in; the order of bodies within one changes no result.
void Islands::settle(btCollisionWorld& world) {
    const int n = bodies.size();
    // -1 marks a place that is no island's root, and it also ends each list, as the first body
    // linked takes it over as its next.
    firstOf.assign(static_cast<std::size_t>(n), -1);
    nextOf.resize(static_cast<std::size_t>(n));
    // Each body is put at the front of its island's list, so going backwards leaves the lists in
    // ascending order: bodies 0 and 2 under root 2 link as 0, then 2.
    for (int i = n - 1; i >= 0; --i) {
        const auto r = static_cast<std::size_t>(bodies[i]->getIslandTag());
        nextOf[static_cast<std::size_t>(i)] = firstOf[r];
        firstOf[r] = i;
    }
    for (int r = 0; r < n; ++r) {
        const int first = firstOf[static_cast<std::size_t>(r)];
        if (first < 0) continue;
        bool allSleeping = true;
        for (int k = first; k >= 0; k = nextOf[static_cast<std::size_t>(k)]) {
            const int state = bodies[k]->getActivationState();
            if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) allSleeping = false;
        }
        for (int k = first; k >= 0; k = nextOf[static_cast<std::size_t>(k)]) {
            btCollisionObject* body = bodies[k];
            if (allSleeping) {
                body->setActivationState(ISLAND_SLEEPING);
            } else if (body->getActivationState() == ISLAND_SLEEPING) {
                // This state counts as active, so solve() takes the island in whole; the cleared
                // timer makes the body earn its rest anew.
                body->setActivationState(WANTS_DEACTIVATION);
                body->setDeactivationTime(0.0f);
            }
        }
    }
    btDispatcher& dispatcher = *world.getDispatcher();
    // Collected after the states above are settled, since contacts between two sleeping parties
    // are left out.
    manifolds.resize(0);
    const int numManifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < numManifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (a->getActivationState() == ISLAND_SLEEPING && b->getActivationState() == ISLAND_SLEEPING) continue;
        // A kinematic body joins no island but wakes what it touches.
        if (a->isKinematicObject() && a->getActivationState() != ISLAND_SLEEPING && a->hasContactResponse())
            b->activate();
        // Waking one body does not change the state of its island's others, but solve() looks at
        // isActive() later, so one woken body is enough to have the whole island solved in this
        // step.
        if (b->isKinematicObject() && b->getActivationState() != ISLAND_SLEEPING && b->hasContactResponse())
            a->activate();
        if (dispatcher.needsResponse(a, b)) manifolds.push_back(m);
    }
}

void Islands::solve(btDiscreteDynamicsWorld& world, btContactSolverInfo& info) {
    btConstraintSolver& solver = *world.getConstraintSolver();
    solver.prepareSolve(world.getNumCollisionObjects(), world.getDispatcher()->getNumManifolds());
    settle(world);
    // Ascending islands match the loop over r below, so a single cursor passes over the manifolds
    // once. That needs each manifold to have an island: a tag of -1 would sort to the front and
    // hold the cursor there.
    manifolds.quickSort(ByIsland());
    const int n = bodies.size();
    const int numManifolds = manifolds.size();
    const bool batched = info.m_minimumSolverBatchSize > 1;
    int firstManifold = 0;
    for (int r = 0; r < n; ++r) {
        const int first = firstOf[static_cast<std::size_t>(r)];
        if (first < 0) continue;
        // The island's bodies go straight into the group, and back out if it sleeps.
        const int mark = groupBodies.size();
        bool sleeping = true;
        for (int k = first; k >= 0; k = nextOf[static_cast<std::size_t>(k)]) {
            groupBodies.push_back(bodies[k]);
            sleeping = sleeping && !bodies[k]->isActive();
        }
        // The cursor moves past a sleeping island's manifolds too, or the next island would not
        // find its own. With islands 2, 2, 5 it goes from 0 to 2 at r = 2 and to 3 at r = 5.
        int lastManifold = firstManifold;
        while (lastManifold < numManifolds && islandOf(manifolds[lastManifold]) == r) ++lastManifold;
        const int count = lastManifold - firstManifold;
        btPersistentManifold** own = count ? &manifolds[firstManifold] : nullptr;
        firstManifold = lastManifold;
        if (sleeping) {
            groupBodies.resize(mark);
        } else if (!batched) {
            solver.solveGroup(&groupBodies[mark], groupBodies.size() - mark, own, count, nullptr, 0, info,
                              world.getDebugDrawer(), world.getDispatcher());
            groupBodies.resize(mark);
        } else {
            // Copied because sleeping islands leave gaps between the awake ones' manifolds. With a
            // minimum of 128, islands of 100 and 50 manifolds are solved together, once the sum of
            // 150 exceeds it.
            for (int k = 0; k < count; ++k) groupManifolds.push_back(own[k]);
            if (groupManifolds.size() > info.m_minimumSolverBatchSize) flush(world, info);
        }
    }
    // Solves what is left of the last batch and empties the group for the next step. It runs even
    // when nothing was gathered.
    flush(world, info);
    solver.allSolved(info, world.getDebugDrawer());
}

// Empty arrays go in as null, as they have no first element. They are cleared after the call
// because the solver works on their storage.
void Islands::flush(btDiscreteDynamicsWorld& world, btContactSolverInfo& info) {
    world.getConstraintSolver()->solveGroup(groupBodies.size() ? &groupBodies[0] : nullptr, groupBodies.size(),
                                            groupManifolds.size() ? &groupManifolds[0] : nullptr, groupManifolds.size(),
                                            nullptr, 0, info, world.getDebugDrawer(), world.getDispatcher());
    groupBodies.resize(0);
    groupManifolds.resize(0);
}

}  // namespace engine
