#pragma once
#include <memory>

#include "engine/base/math.h"
#include "engine/world/component.h"

namespace engine {

class RigidBody;

// A box, sphere or capsule on an object; a trigger reports contacts without pushing back.
// Disabling a collider (or deactivating its object) takes it out of the world.
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule };
    explicit Collider(Shape shape);
    ~Collider() override;
    const char* typeName() const override;
    void describe(Fields& fields) override;

    Shape shape() const { return shape_; }
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool value);
    // Whether trigger volumes and this collider meet at all. A solid collider that does not
    // is passed by every trigger, unlooked for and unreported; a trigger that does not meets
    // solid colliders only. Pairs no script cares about then cost nothing.
    bool meetsTriggers() const { return meetsTriggers_; }
    void setMeetsTriggers(bool value);
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }    // box: full extents
    float radius() const { return radius_; }      // sphere, capsule
    float height() const { return height_; }      // capsule: full height along its axis
    int direction() const { return direction_; }  // capsule axis: 0 = x, 1 = y, 2 = z
    void setBox(const Vec3& center, const Vec3& size);
    void setSphere(const Vec3& center, float radius);
    void setCapsule(const Vec3& center, float radius, float height, int direction = 1);

    // The body this collider belongs to, if any (its own object's or an ancestor's, the
    // nearest enabled one); none while the collider is out of the world.
    RigidBody* attachedBody() const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    void onLiveChanged(bool live) override;
    Shape shape_;
    bool isTrigger_ = false;
    bool meetsTriggers_ = true;
    Vec3 center_{0.0f};
    Vec3 size_{1.0f};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
    std::unique_ptr<Impl> impl_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
};
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
};
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
};

}  // namespace engine
