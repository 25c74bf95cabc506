#pragma once
#include <memory>

#include "engine/base/math.h"
#include "engine/world/component.h"

namespace engine {

class PhysicsWorld;

// A body moved by the physics world. Colliders on its object and on descendants without a
// body of their own belong to it; an object with colliders and no body above is static.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;
    const char* typeName() const override { return "RigidBody"; }
    void describe(Fields& fields) override;

    struct Constraints {
        bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
        bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
        bool operator==(const Constraints&) const = default;
    };

    float mass() const { return mass_; }
    float drag() const { return drag_; }
    float angularDrag() const { return angularDrag_; }
    bool useGravity() const { return useGravity_; }
    bool isKinematic() const { return isKinematic_; }
    // Whether the turning of a spinning body bends its axis as a real spinning body's would
    // (the gyroscopic term). A body that only ever turns slowly, a boat rolling on the swell,
    // can do without it: the term changes its motion by next to nothing and costs a good part
    // of its step.
    bool gyroscopic() const { return gyroscopic_; }
    const Constraints& constraints() const { return constraints_; }
    void setMass(float mass);
    // Velocity is multiplied by 1 / (1 + drag * dt) every step.
    void setDrag(float drag);
    // Angular velocity is multiplied by 1 / (1 + angularDrag * dt) every step.
    void setAngularDrag(float drag);
    void setUseGravity(bool value);
    void setKinematic(bool value);
    void setConstraints(const Constraints& constraints);
    void setGyroscopic(bool value);

    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& velocity);
    // Continuous force for the coming physics step, in world or in the body's own axes.
    void addForce(const Vec3& force);
    void addRelativeForce(const Vec3& force);
    // Push away from `center`, fading to nothing at `radius`; `upwards` lifts the point the
    // push seems to come from, as a blast from below would. Like addForce it acts over the
    // coming step, at the point of the body's colliders nearest to `center` (so it may turn
    // the body); the distance to that point sets the fade.
    void addExplosionForce(float force, const Vec3& center, float radius, float upwards = 0.0f);

    // Physics world internals.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    void onLiveChanged(bool live) override;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool gyroscopic_ = true;
    Constraints constraints_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
