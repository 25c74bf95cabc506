/*
 * Exposes the fields of mesh renderers and audio sources, and traces mesh and material changes
 * made from code.
 */
#include "engine/world/renderer.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

// Binds the members directly, not through the setters, so filling them from level data traces no
// change.
void MeshRenderer::describe(Fields& f) {
    f.field("mesh", mesh_);
    f.field("material", material_);
}

void MeshRenderer::setMesh(const MeshRef& mesh) {
    mesh_ = mesh;
    // Before attachment there is no object to name and no scene to reach the trace through, so the
    // value is only stored.
    if (attached()) object().scene().app().trace().event("mesh").obj("obj", object()).str("mesh", mesh.name);
}

void MeshRenderer::setMaterial(const MaterialRef& material) {
    material_ = material;
    if (attached())
        object().scene().app().trace().event("material").obj("obj", object()).str("material", material.name);
}

// Looks only at the renderer's own values; a property not set there gives `fallback`.
float MeshRenderer::materialFloat(const std::string& property, float fallback) const {
    auto it = ownFloats_.find(property);
    return it == ownFloats_.end() ? fallback : it->second;
}

void AudioSource::describe(Fields& f) {
    f.field("clip", clip);
    f.field("volume", volume);
    f.field("loop", loop);
}

}  // namespace engine
