#pragma once
#include <cstddef>
#include <span>

#include "engine/world/ref.h"

namespace valdora {

// One camera rig with the overlay panel of buttons that belongs to it.
struct ViewPair {
    const engine::ObjectRef& cam;
    const engine::ObjectRef& cav;
};

// Makes `pairs[active]` the only active pair. The others go first, so a rig or panel that
// level data shares between two views ends up shown with the chosen one.
void showViewPair(std::span<const ViewPair> pairs, std::size_t active);

}  // namespace valdora
