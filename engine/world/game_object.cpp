#include "engine/world/game_object.h"

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "engine/world/application.h"
#include "engine/world/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
    id_ = scene.app().handles().add(this);
}

GameObject::~GameObject() { scene_->app().handles().remove(id_); }

void GameObject::setActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    scene_->app().trace().event("active").obj("obj", *this).boolean("value", value);
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    if (activeInHierarchy_) scene_->wake(*this);
}

void GameObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !destroyed_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        scene_->onActiveChanged(*this, now);
    }
    for (GameObject* child : children_) child->refreshActive(activeInHierarchy_);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    scene_->noteStructureChanged();
    worldDirty_ = false;  // the subtree may be clean; marking below must reach it
    markWorldDirty();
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

void GameObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markWorldDirty();
}

void GameObject::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markWorldDirty();
}

void GameObject::setLocalScale(const Vec3& s) {
    // Collider sizes follow the scale of every object above them.
    if (!sameBits(s, localScale_)) scene_->noteStructureChanged();
    localScale_ = s;
    // Scale moves the children, not the object itself.
    for (GameObject* c : children_) c->markWorldDirty();
}

void GameObject::markWorldDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    if (placementSlot_) scene_->physics().placementMarked(*this);
    for (GameObject* c : children_) c->markWorldDirty();
}

void GameObject::recomputeWorld() const {
    Vec3 pos;
    Quat rot;
    if (parent_) {
        parent_->updateWorld();
        rot = glm::normalize(parent_->worldRotation_ * localRotation_);
        pos = parent_->worldPosition_ + parent_->worldRotation_ * (parent_->localScale_ * localPosition_);
    } else {
        rot = localRotation_;
        pos = localPosition_;
    }
    // Marking is coarse (a parent's same-value write marks the whole subtree), so the version
    // only moves when the placement really reads differently.
    if (!sameBits(pos, worldPosition_) || !sameBits(rot, worldRotation_)) ++worldVersion_;
    worldPosition_ = pos;
    worldRotation_ = rot;
    worldDirty_ = false;
}

Vec3 GameObject::transformPoint(const Vec3& local) const {
    updateWorld();
    return worldPosition_ + worldRotation_ * (localScale_ * local);
}

void GameObject::setPosition(const Vec3& p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    parent_->updateWorld();
    setLocalPosition(localFromWorld(p));
}

Vec3 GameObject::localFromWorld(const Vec3& p) const {
    const GameObject& up = *parent_;
    const Vec3 rel = glm::inverse(up.worldRotation_) * (p - up.worldPosition_);
    const Vec3 s = up.localScale_;
    return Vec3{s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

void GameObject::setRotation(const Quat& q) {
    if (!parent_) {
        setLocalRotation(q);
        return;
    }
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

void GameObject::setPlacement(const Vec3& p, const Quat& q) {
    if (parent_) {
        parent_->updateWorld();
        localPosition_ = localFromWorld(p);
        localRotation_ = glm::normalize(glm::inverse(parent_->worldRotation_) * q);
    } else {
        localPosition_ = p;
        localRotation_ = glm::normalize(q);
    }
    markWorldDirty();
}

void GameObject::translateOwn(const Vec3& delta) {
    // Own axes, so the parent's placement does not matter: the move is worked out in the
    // parent's frame, where the own axes are the local rotation's, and nothing above the
    // object is placed for it. The parent's scale stretches its frame, so the step is divided
    // by it to stay `delta` long in the world; along an axis scaled to nothing the object sits
    // at the parent's origin, as setPosition would put it.
    const Vec3 step = localRotation_ * delta;
    // A step divided by a scale of one is the step itself, bit for bit.
    if (!parent_ || parent_->localScale_ == Vec3(1.0f)) {
        setLocalPosition(localPosition_ + step);
        return;
    }
    const Vec3 s = parent_->localScale_;
    const Vec3& p = localPosition_;
    setLocalPosition(
        Vec3{s.x != 0 ? p.x + step.x / s.x : 0, s.y != 0 ? p.y + step.y / s.y : 0, s.z != 0 ? p.z + step.z / s.z : 0});
}

void GameObject::rotateOwn(const Vec3& axis, float degrees) { rotateOwn(angleAxisDegrees(degrees, axis)); }

void GameObject::rotateOwn(const Quat& turn) { setLocalRotation(localRotation_ * turn); }

void GameObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    scene_->onComponentAttached(c);
}

Component* GameObject::componentByType(std::string_view typeName) const {
    for (const auto& c : components_)
        if (typeName == c->typeName()) return c.get();
    return nullptr;
}

}  // namespace engine
