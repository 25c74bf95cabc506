#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/component_registry.h"

namespace engine {

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<RigidBody>("RigidBody", false);
    registry.add<BoxCollider>("BoxCollider", false);
    registry.add<SphereCollider>("SphereCollider", false);
    registry.add<CapsuleCollider>("CapsuleCollider", false);
}

}  // namespace engine
