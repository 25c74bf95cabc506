#include "engine/physics/physics_contacts.h"

#include <algorithm>

#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"

namespace engine {

namespace {

// Touching within float noise counts: two boxes laid face to face meet at distance 0.
constexpr btScalar kTouching = 1e-4f;

struct Side {
    const RigidBody::Impl* body;
    bool trigger;
    bool dynamic;
    bool meetsTriggers;                       // for a collider
    const RigidBody::Impl* solids = nullptr;  // for a body's own collision object
};

Side sideOf(const Collider::Impl& c) {
    const bool dynamic = c.owner && !c.owner->applied.isKinematic;
    return {c.owner, c.applied.trigger, dynamic && !c.applied.trigger, c.applied.meetsTriggers};
}

Side sideOf(const PhysicsProxy& p) {
    if (p.body) return {p.body, false, !p.body->applied.isKinematic, true, p.body};
    return sideOf(*p.collider);
}

// A body's own collision object carries its solid colliders: a trigger meets it if it meets
// any of them, and the contact points say which. Asked only of pairs with a trigger.
bool meetsTriggers(const Side& s) {
    if (!s.solids) return s.meetsTriggers;
    const auto& c = s.solids->children;
    return std::any_of(c.begin(), c.end(), [](const Collider::Impl* x) { return x->applied.meetsTriggers; });
}

PairKind kindOf(const Side& a, const Side& b) {
    if (a.body && a.body == b.body) return PairKind::None;
    if (!a.trigger && !b.trigger) return a.dynamic || b.dynamic ? PairKind::Collision : PairKind::None;
    if (!a.body && !b.body) return PairKind::None;
    if ((a.trigger && !meetsTriggers(b)) || (b.trigger && !meetsTriggers(a))) return PairKind::None;
    return PairKind::Trigger;
}

}  // namespace

Collider::Impl* colliderAt(const PhysicsProxy& proxy, int childIndex) {
    if (proxy.collider) return proxy.collider;
    const RigidBody::Impl* b = proxy.body;
    if (!b || b->children.empty()) return nullptr;
    if (b->singleShape) return b->children.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(b->children.size())) return nullptr;
    return b->children[childIndex];
}

PairKind pairKind(const Collider::Impl& a, const Collider::Impl& b) { return kindOf(sideOf(a), sideOf(b)); }

bool pairMatters(const btCollisionObject* a, const btCollisionObject* b) {
    const auto* pa = static_cast<const PhysicsProxy*>(a->getUserPointer());
    const auto* pb = static_cast<const PhysicsProxy*>(b->getUserPointer());
    if (!pa || !pb) return false;
    // A body without solid colliders has an empty shape: nothing can ever touch it.
    if ((pa->body && pa->body->children.empty()) || (pb->body && pb->body->children.empty())) return false;
    return kindOf(sideOf(*pa), sideOf(*pb)) != PairKind::None;
}

void ContactTracker::gather(btDispatcher& dispatcher) {
    found_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const auto* p0 = static_cast<const PhysicsProxy*>(m->getBody0()->getUserPointer());
        const auto* p1 = static_cast<const PhysicsProxy*>(m->getBody1()->getUserPointer());
        if (!p0 || !p1) continue;
        // Without a compound on either side every point names the same two colliders.
        const bool whole = (p0->collider || p0->body->singleShape) && (p1->collider || p1->body->singleShape);
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const bool touching = pt.getDistance() <= kTouching;
            if (whole && j > 0) {
                found_.back().touching |= touching;
                continue;
            }
            Collider::Impl* a = colliderAt(*p0, pt.m_index0);
            Collider::Impl* b = colliderAt(*p1, pt.m_index1);
            const PairKind kind = a && b && a != b ? pairKind(*a, *b) : PairKind::None;
            if (kind == PairKind::None) {
                if (whole) break;
                continue;
            }
            if (a->serial > b->serial) std::swap(a, b);
            // Points of one manifold mostly name the same pair; fold them as they come.
            if (!found_.empty() && found_.back().low == a && found_.back().high == b) {
                found_.back().touching |= touching;
                continue;
            }
            found_.push_back(Found{Key{a->serial, b->serial, kind == PairKind::Trigger}, a, b, touching});
        }
    }
    std::sort(found_.begin(), found_.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
    // Fold duplicates, keeping whether any point touched.
    std::size_t out = 0;
    for (std::size_t i = 0; i < found_.size(); ++i) {
        if (out > 0 && found_[out - 1].key == found_[i].key) {
            found_[out - 1].touching |= found_[i].touching;
        } else {
            found_[out++] = found_[i];
        }
    }
    found_.resize(out);
}

ContactTracker::Party ContactTracker::partyOf(Collider::Impl& c) {
    Party p;
    GameObject& own = c.self.object();
    p.collider = ObjectRef(&own);
    if (c.owner) {
        GameObject& bodyObject = c.owner->self.object();
        p.body = ObjectRef(&bodyObject);
        p.hasBody = true;
        p.bodyIsOwnObject = &bodyObject == &own;
    }
    p.component = c.componentIndex;
    return p;
}

void ContactTracker::update(btDispatcher& dispatcher) {
    gather(dispatcher);

    // Merge this step's pairs with the last step's; both lists are sorted by key.
    current_.clear();
    ended_.clear();
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < found_.size() || j < previous_.size()) {
        const bool takeFound = j == previous_.size() || (i < found_.size() && found_[i].key <= previous_[j].key);
        const bool takePrevious = i == found_.size() || (j < previous_.size() && previous_[j].key <= found_[i].key);
        if (takeFound) {
            const Found& f = found_[i++];
            const bool continuing = takePrevious;
            if (takePrevious) ++j;
            if (!continuing && !f.touching) continue;  // near but not yet touching
            current_.push_back(Contact{f.key, partyOf(*f.low), partyOf(*f.high)});
            if (f.key.trigger)
                events_.push_back(Event{continuing ? Kind::TriggerStay : Kind::TriggerEnter, current_.size() - 1});
            else if (!continuing)
                events_.push_back(Event{Kind::CollisionEnter, current_.size() - 1});
        } else {
            const Contact& gone = previous_[j++];
            if (!gone.key.trigger) continue;
            // A party that is gone takes the pair with it: nobody hears of a vanished other.
            GameObject* low = gone.low.collider.get();
            GameObject* high = gone.high.collider.get();
            if (!low || !high || low->destroyed() || high->destroyed()) continue;
            ended_.push_back(gone);
            events_.push_back(Event{Kind::TriggerExit, ended_.size() - 1});
        }
    }
    previous_.swap(current_);
    if (events_.empty()) return;

    for (const Event& e : events_) {
        const Contact& c = contactOf(e);
        if (!knowsOrderOf(*c.low.collider.get()) || !knowsOrderOf(*c.high.collider.get())) {
            refreshOrder();
            break;
        }
    }
    for (Event& e : events_) {
        const Contact& c = contactOf(e);
        const uint64_t low = orderOf(*c.low.collider.get(), c.low.component);
        const uint64_t high = orderOf(*c.high.collider.get(), c.high.component);
        e.lowFirst = low <= high;
        e.first = std::min(low, high);
        e.second = std::max(low, high);
    }
    std::sort(events_.begin(), events_.end(), [this](const Event& a, const Event& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second != b.second) return a.second < b.second;
        return contactOf(a).key < contactOf(b).key;
    });
    for (const Event& e : events_) deliver(e);
}

void ContactTracker::deliver(const Event& e) {
    const Contact& c = contactOf(e);
    const Party& first = e.lowFirst ? c.low : c.high;
    const Party& second = e.lowFirst ? c.high : c.low;
    deliverSide(first, second, e.kind);
    deliverSide(second, first, e.kind);
}

void ContactTracker::deliverSide(const Party& self, const Party& other, Kind kind) {
    // A collision names the other party's body; a trigger contact the other collider.
    const ObjectRef& otherObject = kind == Kind::CollisionEnter && other.hasBody ? other.body : other.collider;
    deliverTo(self.collider.get(), otherObject, kind);
    if (self.hasBody && !self.bodyIsOwnObject) deliverTo(self.body.get(), otherObject, kind);
}

void ContactTracker::deliverTo(GameObject* target, const ObjectRef& other, Kind kind) {
    if (!target) return;
    // Handlers may add components; those wait for the next event.
    const std::size_t n = target->components().size();
    for (std::size_t i = 0; i < n; ++i) {
        // A handler may have switched off or destroyed either party meanwhile.
        if (target->destroyed() || !target->activeInHierarchy()) return;
        GameObject* o = other.get();
        if (!o || o->destroyed()) return;
        Script* script = target->components()[i]->asScript();
        if (!script) continue;
        switch (kind) {
        case Kind::CollisionEnter:
            script->onCollisionEnter(*o);
            break;
        case Kind::TriggerEnter:
            script->onTriggerEnter(*o);
            break;
        case Kind::TriggerStay:
            script->onTriggerStay(*o);
            break;
        case Kind::TriggerExit:
            script->onTriggerExit(*o);
            break;
        }
    }
}

void ContactTracker::refreshOrder() {
    // The scene's list keeps creation order as objects come and go, so places taken from
    // one look at it compare correctly.
    const auto& objects = scene_.objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const HandleTable::Id id = objects[i]->id();
        if (id.index >= order_.size()) order_.resize(id.index + 1);
        order_[id.index] = OrderSlot{id.generation, static_cast<uint32_t>(i)};
    }
}

bool ContactTracker::knowsOrderOf(const GameObject& object) const {
    const HandleTable::Id id = object.id();
    return id.index < order_.size() && order_[id.index].generation == id.generation;
}

uint64_t ContactTracker::orderOf(const GameObject& object, uint32_t component) const {
    const uint64_t place = knowsOrderOf(object) ? order_[object.id().index].order : UINT32_MAX;
    return (place << 32) | component;
}

}  // namespace engine
