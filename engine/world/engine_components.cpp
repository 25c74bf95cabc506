/*
 * Fills a registry with the engine's component types, each under the name by which create() later
 * finds it.
 */
#include "engine/world/animation.h"
#include "engine/world/camera.h"
#include "engine/world/component_registry.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/renderer.h"
#include "engine/world/ui.h"

namespace engine {

// A second call on the same registry throws at "Camera", since addEntry() refuses a name it
// already holds.
void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<Camera>("Camera");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<AudioSource>("AudioSource");
    registry.add<RectTransform>("RectTransform");
    registry.add<Text>("Text");
    registry.add<Image>("Image");
    registry.add<Button>("Button");
    registry.add<TextField>("TextField");
    registry.add<Animation>("Animation");
    registry.add<ParticleEmitter>("ParticleEmitter");
    registerPhysicsComponents(registry);
}

}  // namespace engine
