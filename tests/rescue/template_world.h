#pragma once
// A TestWorld with the game's scripts and the templates that spawning scripts (skipped-to
// lifeboats, lowered boats, fireworks) copy.
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/game_object.h"
#include "engine/world/object_blueprint.h"
#include "engine/world/scene.h"
#include "support/test_world.h"

namespace rescue_tests {

class TemplateWorld : public testing_support::TestWorld {
public:
    explicit TemplateWorld(const std::vector<engine::ObjectBlueprint>& templates, engine::AppConfig base = {})
        : TestWorld(std::move(base), valdora::registerGameComponents, templates) {}
};

// A template with a name, a tag and the given components (type, JSON fields).
inline engine::ObjectBlueprint templateOf(std::string name, std::string tag = "Untagged",
                                          std::vector<std::pair<std::string, nlohmann::json>> components = {}) {
    engine::ObjectBlueprint s;
    s.name = std::move(name);
    s.tag = std::move(tag);
    for (auto& [type, fields] : components) {
        engine::ComponentBlueprint c;
        c.type = type;
        c.fields = fields.is_null() ? nlohmann::json::object() : fields;
        c.source = "template " + s.name;
        s.components.push_back(std::move(c));
    }
    return s;
}

}  // namespace rescue_tests
