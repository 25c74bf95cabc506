#pragma once
#include <imgui.h>

#include <string>

#include "engine/base/color.h"

namespace frontend {

// The awards drawn as pictures rather than plain squares, in their images' own colours: the
// life jacket (a vest with a collar, straps and reflective bands) and the all-boats-home
// award (a lifeboat afloat under a tick). The images are known by the names the menu gives
// them; any other image stays the plain rectangle the level data describes.
class AwardIcons {
public:
    // Draws the icon of image `name` into the rectangle, true; false when it has none.
    static bool draw(ImDrawList* draw, const std::string& name, ImVec2 from, ImVec2 to, engine::Color color);
};

}  // namespace frontend
