#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Assets are named after what they show (scenes/assets.json); a script field that takes an
// asset holds its name, checked against the catalogue when the level loads.
struct MaterialRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};
struct MeshRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};
struct ClipRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};
// A template object (scenes/templates/*.json or a scene's own "templates" list).
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};
// Set of physics layers (bit n = layer n) that a ray may hit.
struct LayerMask {
    uint32_t bits = 0;
    bool has(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};

}  // namespace engine
