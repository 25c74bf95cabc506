/*
 * Owns a scene's objects and decides when their scripts and ticking components are called.
 * objects_ holds the objects, while scripts_, unstarted_ and ticking_ hold plain pointers into
 * them, so an entry must leave those lists before its object is freed. Components report
 * attachment and live changes here; that moves the epochs which tell a pass to rebuild its kept
 * indices. Destruction has two stages: destroy() queues an object, then flushDestroys() marks
 * whole subtrees and frees them at the end.
 */
#include "engine/world/scene.h"

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/world/application.h"
#include "engine/world/instantiate.h"
#include "engine/world/script.h"
#include "engine/world/ticking.h"

namespace engine {

namespace {
// Slack in game seconds for comparing summed frame times: an object due at 0.5 still goes when now
// has come out as 0.49999995.
constexpr double kDueEpsilon = 1e-7;

// Appends the root, then each child's subtree, so parents precede their children. Callers walk
// this copy because the hooks they run may change the child lists.
void collectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* c : root.children()) collectSubtree(*c, out);
}

}  // namespace

Scene::Scene(Application& app, std::string name, std::shared_ptr<const SceneBlueprint> layout)
    : app_(&app),
      name_(std::move(name)),
      blueprint_(std::move(layout)),
      physics_(std::make_unique<PhysicsWorld>(*this)) {}

Scene::~Scene() {
    // Sequences first (their frames may refer to scripts), then objects with their
    // components (colliders leave the world), then the world itself.
    sequences_.endAll();
    // All objects are marked before the first is freed, so a destroy() request made during the
    // teardown returns early.
    for (auto& o : objects_) o->destroyed_ = true;
    scripts_.clear();
    unstarted_.clear();
    ticking_.clear();
    while (!objects_.empty()) objects_.pop_back();
    physics_.reset();
}

// Runs no hooks. The returned reference survives later growth of objects_, since the vector moves
// only the owning pointers.
GameObject& Scene::createObject(std::string name, GameObject* parent, bool active) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& o = *objects_.back();
    o.activeSelf_ = active;
    o.parent_ = parent;
    if (parent) parent->children_.push_back(&o);
    // An object that is active itself but sits under an inactive parent starts out inactive in the
    // hierarchy, and wake() will pass it over.
    o.activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
    return o;
}

void Scene::wake(GameObject& root) {
    if (!root.activeInHierarchy_) return;
    std::vector<GameObject*> tree;
    collectSubtree(root, tree);
    for (GameObject* o : tree) {
        // Asked again for each object because an awake earlier in the walk may have hidden this
        // one.
        if (!o->activeInHierarchy_ || o->destroyed_) continue;
        // Set before the scripts run: a script added by one of these awakes lies beyond n, and
        // this flag makes onComponentAttached() wake it at once.
        o->awoken_ = true;
        // Awake may add components or spawn; walk by index over what is there now.
        const std::size_t n = o->components_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Script* s = o->components_[i]->asScript();
            if (!s || s->awoken_) continue;
            // Set before the call, so a nested wake() of the same tree cannot run this awake
            // twice.
            s->awoken_ = true;
            startsPending_ = true;
            s->awake();
            // An awake that hides its own object leaves the rest of its scripts for the
            // next activation.
            if (!o->activeInHierarchy_) break;
        }
    }
}

GameObject* Scene::spawn(std::string_view templateName, const Vec3& position, const Quat& rotation) {
    // A scene built without a blueprint gives null silently; an unknown template name also gives
    // null, but with a warning.
    if (!blueprint_) return nullptr;
    auto it = blueprint_->templates.find(std::string(templateName));
    if (it == blueprint_->templates.end()) {
        app_->warn("no template named \"" + std::string(templateName) + "\" in scene " + name_);
        return nullptr;
    }
    GameObject& copy = instantiateTemplate(*this, it->second, position, rotation);
    app_->trace().event("spawn").str("template", templateName).obj("obj", copy).vec("pos", position);
    return &copy;
}

void Scene::destroy(GameObject* object, double delay) {
    if (!object || object->destroyed_ || &object->scene() != this) return;
    // Delays are 32-bit floats; allow for their rounding so a delay of whole frames is not
    // one frame late.
    const double due = app_->time().now + std::max(delay, 0.0) * (1.0 - 1e-7);
    // One entry per object, holding the earliest time: requests for 2 s, 0.5 s and 3 s made in the
    // same frame leave only the 0.5 s one.
    for (PendingDestroy& p : pendingDestroys_) {
        if (p.object.get() == object) {
            p.due = std::min(p.due, due);
            return;
        }
    }
    pendingDestroys_.push_back(PendingDestroy{ObjectRef(object), due});
}

// Settles the queue before destroying anything, because the callbacks run by destroyNow() may
// queue more objects. Those wait for the next flush.
void Scene::flushDestroys(double now) {
    if (pendingDestroys_.empty()) return;
    std::vector<GameObject*> due;
    auto keep = std::stable_partition(pendingDestroys_.begin(), pendingDestroys_.end(), [&](const PendingDestroy& p) {
        GameObject* o = p.object.get();
        if (!o || o->destroyed_) return false;
        if (p.due <= now + kDueEpsilon) {
            due.push_back(o);
            return false;
        }
        return true;
    });
    pendingDestroys_.erase(keep, pendingDestroys_.end());
    // An object may be due together with its ancestor, whose destruction has then marked it
    // already. Nothing is freed until eraseDestroyed(), so the pointers in this list stay valid
    // throughout the loop.
    for (GameObject* o : due)
        if (!o->destroyed_) destroyNow(*o);
    eraseDestroyed();
}

// Marks the subtree and silences it but frees no memory; flushDestroys() does that once all due
// objects are marked.
void Scene::destroyNow(GameObject& object) {
    app_->trace().event("destroy").obj("obj", object);
    std::vector<GameObject*> tree;
    collectSubtree(object, tree);
    for (GameObject* o : tree) {
        o->destroyed_ = true;
        if (o->activeInHierarchy_) {
            o->activeInHierarchy_ = false;
            onActiveChanged(*o, false);
        }
        // Needed for objects that were already inactive, which skip the onActiveChanged() call
        // above.
        for (auto& c : o->components_)
            if (Script* s = c->asScript()) sequences_.endOwnedBy(*s);
    }
    // Only the top object is unlinked. Links inside the subtree can stay, as all of it is erased
    // together.
    if (GameObject* parent = object.parent_) {
        auto& siblings = parent->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
        noteStructureChanged();
    }
    anyDestroyed_ = true;
}

// The predicates reach destroyed_ through each script's or component's object, so objects_ has to
// be erased last.
void Scene::eraseDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    std::erase_if(scripts_, [](Script* s) { return s->object().destroyed_; });
    // Erasing shifts the indices a pass has kept: with scripts 0, 1 and 2, removing script 1
    // leaves a kept index 2 past the end. The new epoch forces a rebuild.
    ++hookEpoch_;
    std::erase_if(unstarted_, [](Script* s) { return s->object().destroyed_; });
    std::erase_if(ticking_, [](const TickingEntry& t) { return t.component->object().destroyed_; });
    ++tickEpoch_;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

// The first match in creation order wins. Inactive objects are not found, nor are destroyed ones,
// whose active flag destroyNow() has cleared.
GameObject* Scene::findByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllByTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// For "MoveAll/hull/hull2", the root MoveAll is found first, then its child hull, then hull2 under
// that. Unlike findByName(), the root may be inactive. Only the first root with a matching name is
// searched; if a later part is absent there, the result is null.
GameObject* Scene::findByPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    GameObject* current = nullptr;
    for (const auto& o : objects_) {
        if (!o->parent_ && !o->destroyed_ && o->name_ == first) {
            current = o.get();
            break;
        }
    }
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    while (current && !rest.empty()) {
        const std::size_t next = rest.find('/');
        current = current->findChild(rest.substr(0, next));
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    return current;
}

// The destroyed_ test matters because destroyNow() clears the parent of a destroyed child, which
// would otherwise look like a root until it is erased.
std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
    return out;
}

void Scene::runStarts() {
    if (!startsPending_) return;
    // Cleared before the loop, so that a start which adds, wakes or enables a script can set it
    // again for the next pass.
    startsPending_ = false;
    // Scripts added by a start join the list behind the ones there now and wait for the
    // next pass, as they would in scripts_.
    const std::size_t n = unstarted_.size();
    bool anyStarted = false;
    for (std::size_t i = 0; i < n; ++i) {
        Script* s = unstarted_[i];
        // Scripts skipped here stay in unstarted_; waking or coming live sets startsPending_ and
        // brings them back for a look.
        if (s->started_ || !s->awoken_ || !s->wasLive_) continue;
        s->started_ = true;
        ++hookEpoch_;
        anyStarted = true;
        s->start();
    }
    // Removal waits until the loop is over, as erasing inside it would shift the indices still to
    // be visited.
    if (anyStarted) std::erase_if(unstarted_, [](const Script* s) { return s->started_; });
}

namespace {

// Calls `call(i)` for each index `pass` keeps, building it anew (from `callable` over the
// first `n`) when it was built for another epoch. A call that moves the epoch changed who
// may be called, so the rest of the pass asks `callable` of each later index instead.
template <class Pass, class Callable, class Call>
void runKept(Pass& pass, std::size_t n, const uint64_t& epoch, Callable callable, Call call) {
    // Epochs begin at 1 and are only incremented, so a builtFor of 0 means the order must be
    // built.
    if (pass.builtFor != epoch) {
        pass.order.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (callable(i)) pass.order.push_back(i);
        pass.builtFor = epoch;
    }
    // A copy is needed because epoch refers to the member, which changes under the calls.
    const uint64_t builtFor = epoch;
    for (std::size_t k = 0; k < pass.order.size(); ++k) {
        const std::size_t i = pass.order[k];
        call(i);
        // With n = 6 and kept indices 0, 2 and 5, suppose call 2 brings 3 live: 3, 4 and 5 are
        // then asked in turn, and 3 and 5 are called. Earlier indices are not revisited, and
        // entries added during the pass lie beyond n.
        if (epoch != builtFor) {
            for (std::size_t j = i + 1; j < n; ++j)
                if (callable(j)) call(j);
            return;
        }
    }
}

}  // namespace

// Hook is called virtually. If the script has no override, the base version sets the flag None
// points to, so such a script costs one call before it is dropped.
template <bool Script::*None, void (Script::*Hook)()>
void Scene::runHook(KeptPass& pass) {
    bool foundNone = false;
    runKept(
        pass, scripts_.size(), hookEpoch_,
        [this](std::size_t i) {
            const Script* s = scripts_[i];
            return s->started_ && s->wasLive_ && !(s->*None);
        },
        [&](std::size_t i) {
            // Looked up afresh for each call, since a hook that attaches a script can make
            // scripts_ reallocate.
            Script* s = scripts_[i];
            (s->*Hook)();
            foundNone |= s->*None;
        });
    // A script found to have no hook of its own is left out from the next pass on.
    if (foundNone) pass.builtFor = 0;
}

void Scene::runFixedUpdates() { runHook<&Script::noFixedUpdate_, &Script::fixedUpdate>(fixedPass_); }

void Scene::runUpdates() { runHook<&Script::noUpdate_, &Script::update>(updatePass_); }

void Scene::tickComponents(float dt) {
    runKept(
        tickPass_, ticking_.size(), tickEpoch_, [this](std::size_t i) { return ticking_[i].component->wasLive_; },
        [this, dt](std::size_t i) { ticking_[i].ticking->tick(dt); });
}

void Scene::onComponentAttached(Component& component) {
    Script* s = dynamic_cast<Script*>(&component);
    component.script_ = s;
    if (auto* t = dynamic_cast<Ticking*>(&component)) {
        ticking_.push_back(TickingEntry{&component, t});
        ++tickEpoch_;
    }
    onComponentLiveChanged(component, component.isLive());
    if (s) {
        // Must be in place before the awake below, which may already read the time or draw a
        // random number.
        s->clock_ = &app_->time();
        s->random_ = &app_->random();
        scripts_.push_back(s);
        ++hookEpoch_;
        // Pushed in step with scripts_, so starts run in the order scripts were attached.
        unstarted_.push_back(s);
        startsPending_ = true;
        // A script added to an object that is already awake wakes at once.
        GameObject& o = component.object();
        if (o.awoken_ && o.activeInHierarchy_) {
            s->awoken_ = true;
            s->awake();
        }
    }
}

// Sequences are ended outside the live check because a disabled script can have some running, and
// its live state does not change when the object is hidden.
void Scene::onActiveChanged(GameObject& object, bool active) {
    for (auto& c : object.components_) {
        onComponentLiveChanged(*c, c->isLive());
        if (!active)
            if (Script* s = c->asScript()) sequences_.endOwnedBy(*s);
    }
}

void Scene::onComponentLiveChanged(Component& component, bool live) {
    if (component.wasLive_ == live) return;
    // Stored before the callback, so a nested report of the same state returns early. The passes
    // read this stored value rather than asking isLive().
    component.wasLive_ = live;
    if (component.asScript()) ++hookEpoch_;
    ++tickEpoch_;
    if (live) startsPending_ = true;
    component.onLiveChanged(live);
}

}  // namespace engine
