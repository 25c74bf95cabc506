#pragma once
// Like TestWorld, but its scene carries template objects, so scripts that spawn copies
// (skipped-to lifeboats, lowered boats, fireworks) can be driven for real. Objects are still
// built in code; asking to load any other scene leaves this one running, as in TestWorld.
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/object_spec.h"
#include "engine/scene.h"

namespace rescue_tests {

class TemplateWorld {
public:
    explicit TemplateWorld(const std::vector<engine::ObjectSpec>& templates, engine::AppConfig base = {})
        : shelf_(templates), registry_(makeRegistry()), app_(withSinks(std::move(base)), registry_, &shelf_) {
        app_.loadSceneNow(kScene);
    }

    engine::Application& app() { return app_; }
    engine::Scene& scene() { return *app_.scene(); }
    engine::GameObject& object(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }
    void wake(engine::GameObject& root) { scene().wake(root); }
    void frames(int count, double fps = 60.0) {
        for (int i = 0; i < count; ++i) app_.frame(1.0 / fps);
    }
    std::vector<std::string> traceLines(const std::string& needle = "") const {
        std::vector<std::string> out;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);)
            if (needle.empty() || line.find(needle) != std::string::npos) out.push_back(line);
        return out;
    }
    std::string log() const { return log_.str(); }

private:
    static constexpr const char* kScene = "Templates";

    class Shelf : public engine::SceneSource {
    public:
        explicit Shelf(const std::vector<engine::ObjectSpec>& templates) : spec_(std::make_shared<engine::SceneSpec>()) {
            spec_->name = kScene;
            spec_->file = "tests/rescue (built in code)";
            for (const engine::ObjectSpec& t : templates) spec_->templates[t.name] = t;
        }
        std::shared_ptr<const engine::SceneSpec> sceneSpec(const std::string& name) override {
            if (name != kScene) throw std::runtime_error("the test has no scene \"" + name + "\"");
            return spec_;
        }

    private:
        std::shared_ptr<engine::SceneSpec> spec_;
    };

    static engine::ComponentRegistry makeRegistry() {
        engine::ComponentRegistry r;
        valdora::registerGameComponents(r);
        return r;
    }
    engine::AppConfig withSinks(engine::AppConfig c) {
        c.trace = &trace_;
        c.log = &log_;
        return c;
    }

    std::ostringstream trace_;
    std::ostringstream log_;
    Shelf shelf_;
    engine::ComponentRegistry registry_;
    engine::Application app_;
};

// A template with a name, a tag and the given components (type, JSON fields).
inline engine::ObjectSpec templateOf(std::string name, std::string tag = "Untagged",
                                     std::vector<std::pair<std::string, nlohmann::json>> components = {}) {
    engine::ObjectSpec s;
    s.name = std::move(name);
    s.tag = std::move(tag);
    for (auto& [type, fields] : components) {
        engine::ComponentSpec c;
        c.type = type;
        c.fields = fields.is_null() ? nlohmann::json::object() : fields;
        c.source = "template " + s.name;
        s.components.push_back(std::move(c));
    }
    return s;
}

}  // namespace rescue_tests
