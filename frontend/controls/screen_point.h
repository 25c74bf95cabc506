#pragma once
#include <optional>
#include <string_view>

#include "engine/base/math.h"

namespace engine {
class Application;
}

namespace frontend {

// Where a finger goes to touch a control object, on the reference screen, through the main
// camera. An input script's targets and the keys' pads both aim through here, so a key held
// on a pad and a scripted hold on its tag put the pointer on the same pixel.
std::optional<engine::Vec2> objectOnScreen(const engine::Application& app, std::string_view name);
// Among the active objects of that tag in front of the camera, the one nearest it.
std::optional<engine::Vec2> tagOnScreen(const engine::Application& app, std::string_view tag);

}  // namespace frontend
