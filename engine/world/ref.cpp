/*
 * Stores the object's id and its application's handle table, not the pointer, so each later read
 * goes through the table.
 */
#include "engine/world/ref.h"

#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

ObjectRef::ObjectRef(GameObject* object) {
    if (!object) return;
    table_ = &object->scene().app().handles();
    id_ = object->id();
}

}  // namespace engine
