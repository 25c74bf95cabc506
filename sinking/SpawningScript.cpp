#include "sinking/SpawningScript.h"

#include <algorithm>

#include "engine/application.h"
#include "engine/game_object.h"

namespace valdora {

engine::GameObject* SpawningScript::spawnUprightOneOf(const std::vector<engine::TemplateRef>& choices,
                                                      const char* field, const engine::Vec3& position) {
    if (choices.empty()) {
        if (std::find(warnedEmpty_.begin(), warnedEmpty_.end(), field) == warnedEmpty_.end()) {
            warnedEmpty_.emplace_back(field);
            app().warn(std::string(typeName()) + " on " + object().path() + ": " + field +
                       " is empty, so nothing is spawned");
        }
        return nullptr;
    }
    const auto pick = static_cast<std::size_t>(randomIndex(static_cast<int>(choices.size())));
    return spawn(choices[pick], position, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace valdora
