#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/handle_table.h"
#include "engine/base/math.h"
#include "engine/world/component.h"

namespace engine {

class Scene;

// A scene object: name, tag, layer, active flag, a place in the hierarchy, a local
// placement and its components. Created and destroyed only through its Scene.
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Scene& scene() const { return *scene_; }
    HandleTable::Id id() const { return id_; }

    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // The object's own flag; traced when it changes. Deactivation ends the sequences of the
    // scripts below it and takes its colliders out of the physics world. The game itself
    // asks activeInHierarchy(); the own flag is there for tests, to see what a script set.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool value);

    bool destroyed() const { return destroyed_; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the world placement when `keepWorld` is set (particles detaching from a funnel).
    void setParent(GameObject* parent, bool keepWorld = true);
    GameObject* findChild(std::string_view name) const;
    // "MoveAll/hull/hull2": the names from the scene root down, joined with '/'.
    std::string path() const;

    // Placement. Local values are relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 position() const {
        updateWorld();
        return worldPosition_;
    }
    Quat rotation() const {
        updateWorld();
        return worldRotation_;
    }
    // Grows whenever the world placement reads back different from before (bit for bit), so
    // an unchanged number means position() and rotation() give exactly what they gave then.
    // Lets the physics world skip objects that did not move without comparing placements.
    uint64_t worldVersion() const {
        updateWorld();
        return worldVersion_;
    }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Both at once, as setPosition then setRotation would place it.
    void setPlacement(const Vec3& p, const Quat& q);
    // Own axes in world space.
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }
    // Displacement along the object's own axes, scaled by nothing.
    void translateOwn(const Vec3& delta);
    // Turn by `degrees` about an axis given in the object's own frame.
    void rotateOwn(const Vec3& axis, float degrees);
    // The same turn, already a quaternion (see TurnMemo).
    void rotateOwn(const Quat& turn);
    // A point of the object's own frame (scale included) in world space. The game has no use
    // for it; tests use it to find where an object's parts are.
    Vec3 transformPoint(const Vec3& local) const;

    // Components, in the order they were added.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Each component that is a T, in the order they were attached.
    template <class T, class Visit>
    void forEachComponent(Visit&& visit) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) visit(*t);
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* componentByType(std::string_view typeName) const;

    // The physics world's part: marks of this object's placement are passed on to it, with
    // the slot it gave the object (never 0), so that it finds the object's colliders at once.
    void watchPlacement(uint32_t slot) { placementSlot_ = slot; }
    uint32_t placementSlot() const { return placementSlot_; }

private:
    friend class Scene;
    void refreshActive(bool parentActive);
    // World placement is cached: a change marks the object and everything below it, and the
    // next read recomputes from the nearest clean ancestor. A clean object never has a dirty
    // ancestor, so marking stops at the first object already marked.
    void markWorldDirty();
    void updateWorld() const {
        if (worldDirty_) recomputeWorld();
    }
    void recomputeWorld() const;
    // A world position in the parent's frame, the parent's placement being up to date.
    Vec3 localFromWorld(const Vec3& p) const;

    Scene* scene_;
    HandleTable::Id id_{};
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool awoken_ = false;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0.0f};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1.0f};
    mutable Vec3 worldPosition_{0.0f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable bool worldDirty_ = true;
    mutable uint64_t worldVersion_ = 0;
    // Set by the physics world once a collider of its own stands on this object; from then
    // on a mark tells the world, which looks at only the colliders so told.
    uint32_t placementSlot_ = 0;
};

}  // namespace engine
