#pragma once
// Internal to the physics world: turns Bullet's contact manifolds into collision and
// trigger events.
#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/physics_internal.h"
#include "engine/world/ref.h"

class btDispatcher;

namespace engine {

class GameObject;
class Scene;

// The collider a contact point names: a collider's own collision object, or the child of a
// body's shape given by the point's child index.
Collider::Impl* colliderAt(const PhysicsProxy& proxy, int childIndex);

// What a pair of colliders means: nothing, a collision (two solid colliders, at least one on
// a dynamic body) or a trigger contact (a trigger and anything, at least one with a body,
// kinematic or not, neither of them passed by triggers). Colliders of one body never meet.
enum class PairKind { None, Collision, Trigger };
PairKind pairKind(const Collider::Impl& a, const Collider::Impl& b);
// The same rule for whole collision objects, for the broadphase and the dispatcher.
bool pairMatters(const btCollisionObject* a, const btCollisionObject* b);

// Pairs are tracked from step to step by the colliders' registration serials. A pair starts
// when its colliders touch (distance <= 0, within float noise) and lasts while Bullet keeps
// contact points for it, so a resting box does not start over on every small bounce.
class ContactTracker {
public:
    explicit ContactTracker(Scene& scene) : scene_(scene) {}

    // After a step: derive this step's pairs from the manifolds and deliver enter, stay and
    // exit events in creation order of the objects involved.
    void update(btDispatcher& dispatcher);

    // Creation order of an object (its place in the scene's object list) and of a collider
    // among its object's components, for sorting anything players or tests can see. The
    // places come from one look at the list, so they compare correctly however objects
    // came and went since; call refreshOrder first whenever an object may be unknown.
    bool knowsOrderOf(const GameObject& object) const;
    void refreshOrder();
    uint64_t orderOf(const GameObject& object, uint32_t component) const;

private:
    struct Key {
        uint64_t low = 0, high = 0;  // collider serials, low < high
        bool trigger = false;
        auto operator<=>(const Key&) const = default;
    };
    struct Found {
        Key key;
        Collider::Impl* low;
        Collider::Impl* high;
        bool touching;
    };
    struct Party {
        ObjectRef collider;  // the collider's own object
        ObjectRef body;      // the owning body's object, if there is a body
        bool hasBody = false;
        bool bodyIsOwnObject = false;
        uint32_t component = 0;
    };
    struct Contact {
        Key key;
        Party low, high;
    };
    enum class Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };
    struct Event {
        Kind kind;
        std::size_t contact;             // in previous_ (this step's pairs), or in ended_ for an exit
        uint64_t first = 0, second = 0;  // order keys of the two parties, first <= second
        bool lowFirst = true;
    };
    const Contact& contactOf(const Event& e) const {
        return e.kind == Kind::TriggerExit ? ended_[e.contact] : previous_[e.contact];
    }

    void gather(btDispatcher& dispatcher);
    static Party partyOf(Collider::Impl& c);
    void deliver(const Event& e);
    void deliverSide(const Party& self, const Party& other, Kind kind);
    void deliverTo(GameObject* target, const ObjectRef& other, Kind kind);

    Scene& scene_;
    std::vector<Found> found_;
    std::vector<Contact> previous_, current_, ended_;
    std::vector<Event> events_;
    struct OrderSlot {
        uint32_t generation = 0;
        uint32_t order = 0;
    };
    std::vector<OrderSlot> order_;  // by handle index
};

}  // namespace engine
