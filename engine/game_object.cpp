/*
 * Keeps one node of the scene tree: its parent and children, its active state, its placement and
 * its components. Only local placement is stored; world position and rotation are worked out
 * through the parents on each call. Active state is instead cached in each node, so changes to it
 * or to the parent must go through refreshActive, which pushes the result down the tree and tells
 * the scene.
 */
#include "engine/game_object.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/scene.h"

namespace engine {

// The handle lasts as long as the object. The destructor gives it back through scene_, so the
// scene and its application must still exist then.
GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    id_ = scene.app().handles().add(this);
}

GameObject::~GameObject() { scene_->app().handles().remove(id_); }

void GameObject::setActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    scene_->app().trace().event("active").str("obj", path()).boolean("value", value);
    // A root counts as having an active parent. The scene's wake comes only after the whole
    // subtree is up to date, and not at all if an inactive parent keeps this object off.
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    if (activeInHierarchy_) scene_->wake(*this);
}

void GameObject::refreshActive(bool parentActive) {
    // A destroyed object counts as inactive whatever its own flag says, and so do its descendants.
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        scene_->onActiveChanged(*this, now);
    }
    for (GameObject* child : children_) child->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // World placement is read before the link changes, since it depends on the old parent. With
    // keepWorld the setters then solve for new local values; without it the local values stay and
    // the object moves into the new parent's space.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    if (activeInHierarchy_) scene_->wake(*this);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (GameObject* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

std::string GameObject::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void GameObject::setLocalPosition(const Vec3& p) { localPosition_ = p; }
void GameObject::setLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }

Vec3 GameObject::position() const {
    if (!parent_) return localPosition_;
    return parent_->transformPoint(localPosition_);
}

Quat GameObject::rotation() const {
    if (!parent_) return localRotation_;
    return glm::normalize(parent_->rotation() * localRotation_);
}

// Applies this object's own scale only; scales of higher ancestors affect its position but are not
// multiplied into `local`.
Vec3 GameObject::transformPoint(const Vec3& local) const {
    return position() + rotation() * (localScale_ * local);
}

void GameObject::setPosition(const Vec3& p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    // Undoes the parent's transformPoint: subtract, unrotate, then unscale. With an unrotated
    // parent at x = 10 and scale 2, world x = 16 gives local x = 3. An axis of zero scale gets 0,
    // as no division is possible.
    const Vec3 rel = glm::inverse(parent_->rotation()) * (p - parent_->position());
    const Vec3 s = parent_->localScale_;
    localPosition_ = Vec3{s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

void GameObject::setRotation(const Quat& q) {
    if (!parent_) {
        localRotation_ = glm::normalize(q);
        return;
    }
    localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
}

void GameObject::translateOwn(const Vec3& delta) {
    // Own axes, so the parent's placement does not matter: move along the world direction.
    setPosition(position() + rotation() * delta);
}

void GameObject::rotateOwn(const Vec3& axis, float degrees) {
    // Multiplying on the right turns about the object's own axis; on the left it would be the
    // parent's.
    setLocalRotation(localRotation_ * angleAxisDegrees(degrees, axis));
}

void GameObject::attach(std::unique_ptr<Component> component) {
    // The reference is taken before the move empties the pointer. Owner and list are set before
    // the scene is told, so it sees a component already in place.
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    scene_->onComponentAttached(c);
}

// With several components of one type, the first attached is returned.
Component* GameObject::componentByType(std::string_view typeName) const {
    for (const auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

}  // namespace engine
