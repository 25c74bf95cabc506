#pragma once
#include <string>
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/base/math.h"
#include "engine/world/script.h"

namespace valdora {

// Base of the sinking scripts that drop a copy of one of several templates into the world:
// people off a struck building, a splash where something met the sea.
class SpawningScript : public engine::Script {
protected:
    // A copy of a template picked uniformly from `choices`, upright and aligned with the world
    // axes whatever this object's own turn. An empty list spawns nothing and warns once per
    // field, so a level that slipped past the checker says what is wrong without flooding.
    engine::GameObject* spawnUprightOneOf(const std::vector<engine::TemplateRef>& choices, const char* field,
                                          const engine::Vec3& position);

private:
    std::vector<std::string> warnedEmpty_;
};

}  // namespace valdora
