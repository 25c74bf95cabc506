#pragma once
// A real Application with a scene of its own, for tests that build their objects in code.
// The scene may carry template objects, so scripts that spawn copies can be driven for real;
// asking to load any other scene leaves it running (and warns), as a missing scene would.
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/game_object.h"
#include "engine/world/object_blueprint.h"
#include "engine/world/scene.h"

namespace testing_support {

class TestWorld {
public:
    explicit TestWorld(engine::AppConfig config = {}, void (*registerTypes)(engine::ComponentRegistry&) = nullptr,
                       const std::vector<engine::ObjectBlueprint>& templates = {})
        : shelf_(templates),
          registry_(makeRegistry(registerTypes)),
          app_(withSinks(std::move(config)), registry_, &shelf_) {
        app_.loadSceneNow(kScene);
    }

    engine::Application& app() { return app_; }
    engine::Scene& scene() { return *app_.scene(); }
    engine::ComponentRegistry& registry() { return registry_; }

    // An active root object (or child of `parent`); call wake() once its scripts are attached.
    engine::GameObject& object(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }
    void wake(engine::GameObject& root) { scene().wake(root); }

    // Plays frames of 1/fps seconds.
    void frames(int count, double fps = 60.0) {
        for (int i = 0; i < count; ++i) app_.frame(1.0 / fps);
    }
    // Plays frames until `seconds` of game time have passed (at time scale 1).
    void seconds(double s, double fps = 60.0) { frames(static_cast<int>(s * fps + 0.5), fps); }

    // The trace so far, one JSON line per entry; lines containing `needle` only, if given.
    std::vector<std::string> traceLines(const std::string& needle = "") const {
        std::vector<std::string> out;
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);)
            if (needle.empty() || line.find(needle) != std::string::npos) out.push_back(line);
        return out;
    }
    // Engine warnings and diagnostic lines written so far.
    std::string log() const { return log_.str(); }

private:
    static constexpr const char* kScene = "Test";

    class Shelf : public engine::SceneSource {
    public:
        explicit Shelf(const std::vector<engine::ObjectBlueprint>& templates)
            : blueprint_(std::make_shared<engine::SceneBlueprint>()) {
            blueprint_->name = kScene;
            blueprint_->file = "(built in code)";
            for (const engine::ObjectBlueprint& t : templates) blueprint_->templates[t.name] = t;
        }
        std::shared_ptr<const engine::SceneBlueprint> sceneBlueprint(const std::string& name) override {
            if (name != kScene) throw std::runtime_error("the test has no scene \"" + name + "\"");
            return blueprint_;
        }

    private:
        std::shared_ptr<engine::SceneBlueprint> blueprint_;
    };

    static engine::ComponentRegistry makeRegistry(void (*registerTypes)(engine::ComponentRegistry&)) {
        engine::ComponentRegistry r;
        if (registerTypes) registerTypes(r);
        return r;
    }
    engine::AppConfig withSinks(engine::AppConfig c) {
        if (!c.trace) c.trace = &trace_;
        if (!c.log) c.log = &log_;
        return c;
    }

    std::ostringstream trace_;
    std::ostringstream log_;
    Shelf shelf_;
    engine::ComponentRegistry registry_;
    engine::Application app_;
};

}  // namespace testing_support
