#pragma once
#include <cstdint>
#include <vector>

namespace engine {

class GameObject;

// Generation-checked slots for scene objects. The table belongs to the Application and
// outlives every scene, so a handle kept past its scene reads as empty instead of dangling.
class HandleTable {
public:
    struct Id {
        uint32_t index = 0;
        uint32_t generation = 0;  // 0 never names a live object
    };

    Id add(GameObject* object);
    void remove(Id id);
    GameObject* get(Id id) const {
        if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        GameObject* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace engine
