/*
 * Hands out slot indices paired with a generation, reusing the most recently freed slot first.
 */
#include "engine/base/handle_table.h"

namespace engine {

HandleTable::Id HandleTable::add(GameObject* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[index].object = object;
    return Id{index, slots_[index].generation};
}

void HandleTable::remove(Id id) {
    // A stale or repeated id stops here, so an index cannot enter the free list twice.
    if (get(id) == nullptr) return;
    Slot& s = slots_[id.index];
    s.object = nullptr;
    // Ids already handed out for this slot stop matching; wrapping skips 0, which get() treats as
    // empty.
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
}

}  // namespace engine
