/*
 * Spawns a random choice from a template list and remembers, by name and per script object, which
 * empty lists it has already warned about.
 */
#include "sinking/SpawningScript.h"

#include <algorithm>

#include "engine/world/application.h"
#include "engine/world/game_object.h"

namespace valdora {

engine::GameObject* SpawningScript::spawnUprightOneOf(const std::vector<engine::TemplateRef>& choices,
                                                      const char* field, const engine::Vec3& position) {
    const engine::TemplateRef* choice = randomElement(choices);
    if (!choice) {
        // Compared by text, not by pointer, so each differently named field gets its own single
        // warning.
        if (std::find(warnedEmpty_.begin(), warnedEmpty_.end(), field) == warnedEmpty_.end()) {
            warnedEmpty_.emplace_back(field);
            warnEmpty(field, "so nothing is spawned");
        }
        // Callers that use the spawned object must allow for null.
        return nullptr;
    }
    return spawn(*choice, position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace valdora
