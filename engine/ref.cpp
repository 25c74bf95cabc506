/*
 * Turns a plain object pointer into the id and table that ObjectRef::get() consults later.
 */
#include "engine/ref.h"

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

ObjectRef::ObjectRef(GameObject* object) {
    if (!object) return;
    table_ = &object->scene().app().handles();
    id_ = object->id();
}

}  // namespace engine
