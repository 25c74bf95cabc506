#include "engine/world/animation.h"
#include "engine/world/camera.h"
#include "engine/world/component_registry.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/renderer.h"
#include "engine/world/ui.h"

namespace engine {

void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<Camera>("Camera", false);
    registry.add<MeshRenderer>("MeshRenderer", false);
    registry.add<AudioSource>("AudioSource", false);
    registry.add<RectTransform>("RectTransform", false);
    registry.add<Text>("Text", false);
    registry.add<Image>("Image", false);
    registry.add<Button>("Button", false);
    registry.add<TextField>("TextField", false);
    registry.add<Animation>("Animation", false);
    registry.add<ParticleEmitter>("ParticleEmitter", false);
    registerPhysicsComponents(registry);
}

}  // namespace engine
