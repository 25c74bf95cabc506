#pragma once
#include "engine/base/handle_table.h"

namespace engine {

class GameObject;

// A script's hold on a scene object. After the object is destroyed the reference reads as
// empty, and every engine operation given an empty reference does nothing.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);  // NOLINT: a plain pointer converts naturally

    GameObject* get() const { return table_ ? table_->get(id_) : nullptr; }
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }

private:
    const HandleTable* table_ = nullptr;
    HandleTable::Id id_{};
};

class Component;

// A reference to a component of a given type on a scene object, empty once the object goes.
template <class T>
class ComponentRef {
public:
    ComponentRef() = default;
    ComponentRef(T* component);  // NOLINT

    T* get() const { return object_ ? component_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* object() const { return object_.get(); }

private:
    ObjectRef object_;
    T* component_ = nullptr;
};

}  // namespace engine
