#pragma once
#include "engine/base/math.h"
#include "engine/world/object_blueprint.h"

namespace engine {

class GameObject;
class Scene;

// Builds the scene's objects from validated level data and runs awake on the active ones.
void instantiateScene(Scene& scene, const SceneBlueprint& layout);

// Builds one copy of a template at a world placement and runs its awake. Object references
// in its fields are looked up inside the copy first (paths from the copy's root name), then
// in the scene.
GameObject& instantiateTemplate(Scene& scene, const ObjectBlueprint& templ, const Vec3& position, const Quat& rotation);

}  // namespace engine
