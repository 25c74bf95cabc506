#include "combat/FORCEcolin.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace valdora {

namespace {
constexpr float kAfterFirstContact = 0.5f;
constexpr engine::LayerMask kEveryLayer{0xFFFFFFFFu};
}  // namespace

void FORCEcolin::describe(engine::Fields& f) {
    f.field("radius", radius);
    f.field("power", power);
}

void FORCEcolin::fixedUpdate() {
    const engine::Vec3 centre = object().position();
    // Trigger volumes count as colliders near the blast too; they have no body to push.
    const auto nearby = scene().physics().overlapSphere(centre, radius, kEveryLayer, true);
    for (engine::Collider* near : nearby)
        if (engine::RigidBody* body = near->attachedBody()) body->addExplosionForce(power, centre, radius);
    // Asked again every step something is near; the earliest removal wins.
    if (!nearby.empty()) destroy(&object(), kAfterFirstContact);
}

}  // namespace valdora
