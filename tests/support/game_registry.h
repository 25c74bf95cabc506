#pragma once
// Every component type of the game, registered once for all the tests of a test program.
#include "app/game_registry.h"
#include "engine/world/component_registry.h"

namespace testing_support {

inline engine::ComponentRegistry& gameRegistry() {
    static engine::ComponentRegistry registry = [] {
        engine::ComponentRegistry made;
        valdora::registerGameComponents(made);
        return made;
    }();
    return registry;
}

}  // namespace testing_support
