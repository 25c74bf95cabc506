#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/application.h"
#include "engine/game_object.h"

namespace valdora {

// One entry of a level-data list, drawn uniformly; an empty list (which `valdora check`
// refuses, but a scene built in code may still hold) warns naming the script, its object and
// the field, and gives nothing, so the caller skips what it would have done with it.
template <class T>
const T* pickOne(engine::Application& app, const engine::GameObject& owner, std::string_view script,
                 std::string_view field, const std::vector<T>& list) {
    if (list.empty()) {
        app.warn(std::string(script) + " on " + owner.path() + ": " + std::string(field) +
                 " is empty, so there is nothing to pick");
        return nullptr;
    }
    return &list[static_cast<std::size_t>(app.random().index(static_cast<int>(list.size())))];
}

}  // namespace valdora
