#pragma once
#include <cstdint>
#include <string>

#include "engine/base/math.h"
#include "frontend/render/sea_swell.h"

namespace frontend {

// How things afloat or alive move of their own accord, for the eye only (the game never
// sees it): a lifeboat on the water bobs, rolls and swings apart from every other one; a
// person walks with a bob and a sway, faster and wilder in a panic; a swimmer bobs in the
// swell. Each object's phase comes from its handle, so no two move in step and a run repeats.
class SceneryMotion {
public:
    enum class Kind { Still, Afloat, Walking, Panicking, Swimming };
    struct Pose {
        glm::vec3 offset{0.0f};
        glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};  // in the object's own frame
        glm::quat lean{1.0f, 0.0f, 0.0f, 0.0f};  // in the world's, before the object's turn
    };

    // By the mesh and material an object is drawn with, and how high it sits over the sea.
    static Kind kindOf(const std::string& mesh, const std::string& material, float heightOverSea);
    static Pose at(Kind kind, uint32_t object, double time);
    // What floats rides the swell drawn under it: carried with the water at its place and
    // leaning with the surface's slope; what does not float keeps `pose`.
    static Pose riding(Kind kind, Pose pose, const SeaSwell::Point& water);
};

}  // namespace frontend
