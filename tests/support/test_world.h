#pragma once
// A real Application with an empty scene, for tests that build their objects in code.
#include <sstream>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace testing_support {

class TestWorld {
public:
    explicit TestWorld(engine::AppConfig config = {}, void (*registerTypes)(engine::ComponentRegistry&) = nullptr)
        : registry_(makeRegistry(registerTypes)), app_(withTrace(std::move(config)), registry_) {
        app_.emptyScene("Test");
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

private:
    static engine::ComponentRegistry makeRegistry(void (*registerTypes)(engine::ComponentRegistry&)) {
        engine::ComponentRegistry r;
        if (registerTypes) registerTypes(r);
        return r;
    }
    engine::AppConfig withTrace(engine::AppConfig c) {
        if (!c.trace) c.trace = &trace_;
        if (!c.log) c.log = &log_;
        return c;
    }

    std::ostringstream trace_;
    std::ostringstream log_;
    engine::ComponentRegistry registry_;
    engine::Application app_;
};

}  // namespace testing_support
