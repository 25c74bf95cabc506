#include "liner/StruckShape.h"

#include "engine/physics/collider.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void StruckShape::onCollisionEnter(engine::GameObject& other) {
    if (struck_ || other.tag() != tags::IceBurg) return;
    struck_ = true;
    bool first = true;
    for (const auto& component : object().components()) {
        auto* collider = dynamic_cast<engine::Collider*>(component.get());
        if (!collider || collider->isTrigger()) continue;
        setEnabled(collider, !first);
        first = false;
    }
}

}  // namespace valdora
