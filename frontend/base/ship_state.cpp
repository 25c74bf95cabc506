/*
 * Finds the steered ship in a scene and copies its state out for the front end. It walks the
 * active objects for an enabled UserControl component, has it describe itself into a collector
 * that picks fields by name, and accepts it only if one of the two ship flags is set. Pose,
 * velocity and hull footprint then come from the object and its other components.
 */
#include "frontend/base/ship_state.h"

#include <string>
#include <string_view>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/renderer.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"

namespace frontend {
namespace {

// Receives the controller's fields through describe() and only copies from the references it is
// given, so the scene stays as it was. Names it does not list are passed over.
class ControllerFields : public engine::FieldsIgnoringValues {
public:
    using FieldsIgnoringValues::field;
    void field(std::string_view name, float& value) override {
        if (name == "Speed")
            state.throttle = value;
        else if (name == "MaxSpeed")
            state.speedCap = value;
        else if (name == "Cruise")
            state.cruise = value;
    }
    void field(std::string_view name, engine::ObjectRef& value) override {
        if (name == "hull2") hull = value.get();
    }
    void field(std::string_view name, engine::MaterialRef& value) override {
        if (name == "ShipHulllights5") darkHull = value.name;
    }
    void field(std::string_view name, bool& value) override {
        if (name == "Valdora")
            liner = value;
        else if (name == "RescueBoat")
            rescueBoat = value;
    }
    ShipState state;
    bool liner = false;
    bool rescueBoat = false;
    const engine::GameObject* hull = nullptr;  // whose windows the timeline lights
    std::string darkHull;                      // the light material of a dead ship
};

// The object's scale in the world, axis by axis, as its parents multiply it.
engine::Vec3 worldScale(const engine::GameObject& o) {
    // Scales multiply axis by axis and parent rotations are left out: a local 2 under a parent of
    // 3 gives 6.
    engine::Vec3 s = o.localScale();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

}  // namespace

std::optional<ShipState> readShipState(const engine::Scene& scene) {
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            if (!component->enabled() || std::string_view(component->typeName()) != "UserControl") continue;
            ControllerFields fields;
            component->describe(fields);
            // A controller with neither flag does not end the search; the next component or object
            // may still qualify.
            if (!fields.liner && !fields.rescueBoat) continue;
            ShipState state = fields.state;
            state.liner = fields.liner;
            state.position = object->position();
            state.forward = object->forward();
            state.object = object.get();
            if (const auto* body = object->getComponent<engine::RigidBody>()) state.velocity = body->velocity();
            // Stands when there is no box collider; the half size then keeps its default too.
            state.hullCentre = object->position();
            if (const auto* box = object->getComponent<engine::Collider>();
                box && box->shape() == engine::Collider::Shape::Box) {
                // A mirrored object has a negative scale, which would turn the half sizes
                // negative.
                const engine::Vec3 scale = glm::abs(worldScale(*object));
                state.hullCentre = object->position() + object->rotation() * (box->center() * scale);
                // The footprint is seen from above, so its y takes the box's z. A box 4 wide at
                // scale 1.5 has a half width of 3.
                state.hullHalfSize = engine::Vec2(box->size().x * scale.x, box->size().z * scale.z) * 0.5f;
            }
            // Without both a hull object and a dark material name there is nothing to compare, and
            // lightsOut stays false.
            if (fields.hull && !fields.darkHull.empty())
                if (const auto* look = fields.hull->getComponent<engine::MeshRenderer>())
                    state.lightsOut = look->material().name == fields.darkHull;
            return state;
        }
    }
    return std::nullopt;
}

}  // namespace frontend
