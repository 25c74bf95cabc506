/*
 * Adds the rigid body and the box, sphere and capsule colliders to a component registry, each
 * under its class name.
 */
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/component_registry.h"

namespace engine {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<RigidBody>("RigidBody");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
}

}  // namespace engine
