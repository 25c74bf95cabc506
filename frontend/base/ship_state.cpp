#include "frontend/base/ship_state.h"

#include <string_view>

#include "engine/physics/rigid_body.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"

namespace frontend {
namespace {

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
    void field(std::string_view name, bool& value) override {
        if (name == "Valdora")
            liner = value;
        else if (name == "RescueBoat")
            rescueBoat = value;
    }
    ShipState state;
    bool liner = false;
    bool rescueBoat = false;
};

}  // namespace

std::optional<ShipState> readShipState(const engine::Scene& scene) {
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        for (const auto& component : object->components()) {
            if (!component->enabled() || std::string_view(component->typeName()) != "UserControl") continue;
            ControllerFields fields;
            component->describe(fields);
            if (!fields.liner && !fields.rescueBoat) continue;
            ShipState state = fields.state;
            state.liner = fields.liner;
            state.position = object->position();
            state.forward = object->forward();
            state.object = object.get();
            if (const auto* body = object->getComponent<engine::RigidBody>()) state.velocity = body->velocity();
            return state;
        }
    }
    return std::nullopt;
}

}  // namespace frontend
