/*
 * Swaps the liner's solid colliders once, at the first iceberg contact.
 */
#include "liner/StruckShape.h"

#include "engine/physics/collider.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void StruckShape::onCollisionEnter(engine::GameObject& other) {
    if (struck_ || other.tag() != tags::IceBurg) return;
    struck_ = true;
    bool first = true;
    object().forEachComponent<engine::Collider>([&](engine::Collider& collider) {
        if (collider.isTrigger()) return;
        // With solid colliders A, B and C, this disables A and enables B and C; triggers are
        // neither changed nor counted as the first.
        setEnabled(&collider, !first);
        first = false;
    });
}

}  // namespace valdora
