#pragma once
#include <map>
#include <string>

#include "engine/base/asset_refs.h"
#include "engine/world/component.h"

namespace engine {

// What an object looks like: a mesh and a material from the asset catalogue. Swaps are
// traced so a headless run shows what the player would have seen.
class MeshRenderer : public Component {
public:
    const char* typeName() const override { return "MeshRenderer"; }
    void describe(Fields& fields) override;

    const MeshRef& mesh() const { return mesh_; }
    const MaterialRef& material() const { return material_; }
    void setMesh(const MeshRef& mesh);
    void setMaterial(const MaterialRef& material);

    // The object's own copy of its material: float properties set here touch no other
    // object that shares the material.
    void setMaterialFloat(const std::string& property, float value) { ownFloats_[property] = value; }
    float materialFloat(const std::string& property, float fallback = 0.0f) const;
    const std::map<std::string, float>& ownFloats() const { return ownFloats_; }

private:
    MeshRef mesh_;
    MaterialRef material_;
    std::map<std::string, float> ownFloats_;
};

// A looping or one-shot sound attached to an object (engine hum, ambience). Enabling and
// disabling it is what scripts do with it.
class AudioSource : public Component {
public:
    const char* typeName() const override { return "AudioSource"; }
    void describe(Fields& fields) override;

    ClipRef clip;
    float volume = 1.0f;
    bool loop = true;
};

}  // namespace engine
