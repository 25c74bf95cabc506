#pragma once
// Internal to the physics world: its state, shared by the sources that sync the scene's
// bodies and colliders into Bullet, step it and answer queries.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_bullet.h"
#include "engine/physics/physics_contacts.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Bullet multiplies the frictions of the two parties; each carries the square root of the
// friction the two should have together.
constexpr btScalar kFriction = 0.7745967f;  // sqrt(0.6)
// Every object meets every other in the broadphase; which pairs matter is decided by
// pairMatters, because Bullet's default groups keep kinematic bodies away from statics.
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;

struct PhysicsWorld::Impl {
    Impl(PhysicsWorld& self, Scene& scene) : self(self), scene(scene), contacts(scene) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&Dispatcher::nearCallback);
        // Gravity, forces and drag are applied to the velocities before each step (see
        // integrate), so Bullet's own gravity stays off.
        world.setGravity(btVector3(0, 0, 0));
        // Resting and static objects keep their bounds until they are moved, which the sync
        // does by hand.
        world.setForceUpdateAllAabbs(false);
        // No body uses continuous collision, and the narrowphase meets bodies where they
        // stand, which their own bounds and the contact margin already cover: the bounds
        // need not reach over where the step is about to take them as well.
        world.getDispatchInfo().m_useContinuous = false;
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
    // Standalone colliders by the slot their object was given (GameObject::placementSlot, one
    // less), each slot a list through Collider::Impl::nextWatched; and those due a look.
    std::vector<Collider::Impl*> watched;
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
    // The two halves of it: the body's own placement when its object's version moved, and
    // the colliders on objects below the body's.
    void syncBodyPlacement(RigidBody::Impl& b, bool stepping, uint64_t version);
    void syncBodyChildren(RigidBody::Impl& b, bool stepping, uint64_t version);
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

}  // namespace engine
