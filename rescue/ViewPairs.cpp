/*
 * Runs two passes, everything but the chosen pair off and then that pair on, skipping refs that
 * resolve to no object.
 */
#include "rescue/ViewPairs.h"

#include "engine/world/game_object.h"

namespace valdora {

namespace {
void setActive(const engine::ObjectRef& ref, bool value) {
    if (engine::GameObject* o = ref.get()) o->setActive(value);
}
}  // namespace

void showViewPair(std::span<const ViewPair> pairs, std::size_t active) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i == active) continue;
        setActive(pairs[i].cam, false);
        setActive(pairs[i].cav, false);
    }
    // An index past the end leaves every pair off.
    if (active < pairs.size()) {
        setActive(pairs[active].cam, true);
        setActive(pairs[active].cav, true);
    }
}

}  // namespace valdora
