#include "engine/physics/collider.h"

#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

Collider::Collider(Shape shape) : shape_(shape), impl_(std::make_unique<Impl>(*this)) {}

Collider::~Collider() {
    if (impl_->world) impl_->world->colliderRemoved(*this);
}

const char* Collider::typeName() const {
    switch (shape_) {
    case Shape::Box:
        return "BoxCollider";
    case Shape::Sphere:
        return "SphereCollider";
    case Shape::Capsule:
        return "CapsuleCollider";
    }
    return "Collider";
}

void Collider::describe(Fields& fields) {
    // Any visitor may write the fields; the world looks again before the next step.
    markParamsDirty(*impl_);
    fields.field("center", center_);
    switch (shape_) {
    case Shape::Box:
        fields.field("size", size_);
        break;
    case Shape::Sphere:
        fields.field("radius", radius_);
        break;
    case Shape::Capsule:
        fields.field("radius", radius_);
        fields.field("height", height_);
        fields.field("direction", direction_);
        break;
    }
    fields.field("isTrigger", isTrigger_);
    fields.field("meetsTriggers", meetsTriggers_);
}

// Plain writes and a mark: the physics world compares the values with the Bullet shape's
// before the next step or query and rebuilds it if they differ; describe() marks the same way.
void Collider::setTrigger(bool value) {
    isTrigger_ = value;
    markParamsDirty(*impl_);
}

void Collider::setMeetsTriggers(bool value) {
    meetsTriggers_ = value;
    markParamsDirty(*impl_);
}

void Collider::setBox(const Vec3& center, const Vec3& size) {
    center_ = center;
    size_ = size;
    markParamsDirty(*impl_);
}

void Collider::setSphere(const Vec3& center, float radius) {
    center_ = center;
    radius_ = radius;
    markParamsDirty(*impl_);
}

void Collider::setCapsule(const Vec3& center, float radius, float height, int direction) {
    center_ = center;
    radius_ = radius;
    height_ = height;
    direction_ = direction;
    markParamsDirty(*impl_);
}

RigidBody* Collider::attachedBody() const {
    if (impl_->placed) return impl_->owner ? &impl_->owner->self : nullptr;
    // Out of the world, a collider belongs to nothing; live but not yet placed (before the
    // next step), the nearest enabled body on the way to the root.
    if (!isLive()) return nullptr;
    for (const GameObject* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* body = dynamic_cast<RigidBody*>(c.get()); body && body->enabled()) return body;
    return nullptr;
}

void Collider::onLiveChanged(bool live) {
    PhysicsWorld& world = scene().physics();
    if (live)
        world.colliderChanged(*this);
    else
        world.colliderRemoved(*this);
}

}  // namespace engine
