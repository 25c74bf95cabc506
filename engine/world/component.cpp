/*
 * Keeps the enabled flag and derives from it, together with the object's state, whether a
 * component is live. A real change on an attached component is traced, then passed to the scene.
 */
#include "engine/world/component.h"

#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

Scene& Component::scene() const { return object_->scene(); }

bool Component::isLive() const { return enabled_ && object_ && object_->activeInHierarchy() && !object_->destroyed(); }

void Component::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before attachment there is no scene to tell, so the flag is only stored.
    if (!object_) return;
    object_->scene()
        .app()
        .trace()
        .event("enabled")
        .obj("obj", *object_)
        .str("comp", typeName())
        .boolean("value", value);
    object_->scene().onComponentLiveChanged(*this, isLive());
}

}  // namespace engine
