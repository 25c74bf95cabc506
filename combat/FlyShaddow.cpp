#include "combat/FlyShaddow.h"

#include <cmath>

#include "engine/base/math.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kSearchEvery = 0.4f;
// The shadow's forward is tipped almost straight up and swung by the helicopter's heading.
constexpr float kLookUp = 90.0f;
}  // namespace

void FlyShaddow::update() {
    timeUpdate -= deltaTime();
    if (timeUpdate < 0.0f) search();
    engine::GameObject* heli = myTarget.get();
    if (!heli) {
        destroy(&object());
        return;
    }
    const engine::Vec3 above = heli->position();
    object().setPosition({above.x, 0.0f, above.z});
    const float heading = glm::radians(engine::toEulerDegrees(heli->rotation()).y);
    object().setRotation(engine::lookRotation({std::sin(heading), kLookUp, std::cos(heading)}, engine::kUp));
}

// Nearest by squared distance, the first of equals; with none found the old one stays and
// the search runs again next frame.
void FlyShaddow::search() {
    target.clear();
    for (engine::GameObject* o : findAllByTag(tags::Heli)) target.emplace_back(o);
    if (target.empty()) return;
    const engine::Vec3 here = object().position();
    float best = 0.0f;
    engine::GameObject* nearest = nullptr;
    for (const engine::ObjectRef& candidate : target) {
        const engine::Vec3 d = candidate->position() - here;
        const float d2 = glm::dot(d, d);
        if (!nearest || d2 < best) {
            best = d2;
            nearest = candidate.get();
        }
    }
    myTarget = nearest;
    timeUpdate = kSearchEvery;
}

void FlyShaddow::onTriggerEnter(engine::GameObject& other) {
    if (other.tag() == tags::DeleteShaddow) destroy(&object());
}

}  // namespace valdora
