#pragma once
#include <string>

#include "engine/world/ref.h"

namespace engine {

class GameObject;
class Scene;
class Script;

// Anything attached to a scene object: scripts, bodies, colliders, renderers, UI pieces.
// Components live and die with their object; nothing removes a single component.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The type name that level data and the trace use ("RigidBody", "UserControl", ...).
    virtual const char* typeName() const = 0;
    // Scene-set fields by their level-data names (see Fields).
    virtual void describe(class Fields& /*fields*/) {}

    GameObject& object() const { return *object_; }
    bool attached() const { return object_ != nullptr; }
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    // Traced as an "enabled" event when the flag really changes.
    void setEnabled(bool value);

    // Enabled and on an object that is active in the hierarchy.
    bool isLive() const;

    // This component as a script, or null; known from the moment it is attached, so event
    // delivery and activation need no cast per component.
    Script* asScript() const { return script_; }

protected:
    Component() = default;
    // For engine components that must react to coming live or leaving; scripts use the
    // script hooks instead.
    virtual void onLiveChanged(bool /*live*/) {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* object_ = nullptr;
    Script* script_ = nullptr;
    bool enabled_ = true;
    // isLive() as of the last change of enabled, active or destroyed, which the scene is told
    // of every time; its per-step and per-frame passes read this instead of the object.
    bool wasLive_ = false;
};

template <class T>
ComponentRef<T>::ComponentRef(T* component)
    : object_(component ? &static_cast<Component*>(component)->object() : nullptr), component_(component) {}

}  // namespace engine
