#pragma once
// Small scripts that report what the engine does to them, shared by the engine core tests.
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/level_data_error.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/fields.h"
#include "engine/world/object_blueprint.h"
#include "engine/world/script.h"
#include "engine/world/sequence.h"

namespace core_test {

// Everything the scripts of one Application report, in the order it happened. It lives in
// the Application, so scripts built from level data reach it as well as those built in code.
struct HookLog {
    std::vector<std::string> lines;
};

inline std::vector<std::string>& hookLog(engine::Application& app) { return app.state<HookLog>().lines; }

// Counts its own destruction: a local of a sequence body, to prove the coroutine frame went.
struct FrameGuard {
    int* gone;
    explicit FrameGuard(int* counter) : gone(counter) {}
    FrameGuard(const FrameGuard&) = delete;
    ~FrameGuard() { ++*gone; }
};

// Notes every hook as "ID.HOOK@FRAME" and keeps the numbers tests look at.
class Recorder : public engine::Script {
public:
    const char* typeName() const override { return "Recorder"; }
    void describe(engine::Fields& f) override { f.field("id", id); }

    std::string id = "R";
    int updates = 0;
    int fixedUpdates = 0;
    float updateDelta = -1.0f;
    float fixedDelta = -1.0f;
    std::vector<std::string> contacts;

    void awake() override { note("awake"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        ++fixedUpdates;
        fixedDelta = deltaTime();
        note("fixed");
    }
    void update() override {
        ++updates;
        updateDelta = deltaTime();
        note("update");
    }
    void onTriggerEnter(engine::GameObject& other) override { contact("triggerEnter", other); }
    void onTriggerStay(engine::GameObject& other) override { contact("triggerStay", other); }
    void onCollisionEnter(engine::GameObject& other) override { contact("collisionEnter", other); }

    void note(const std::string& what) {
        hookLog(app()).push_back(id + "." + what + "@" + std::to_string(app().time().frame));
    }

    // Sequences for the tests: each step notes "TAG#i"; `waits[i]` follows step i.
    engine::Sequence chain(std::string tag, std::vector<double> waits, int* gone) {
        FrameGuard guard(gone);
        for (std::size_t i = 0;; ++i) {
            stepFrames.push_back(app().time().frame);
            note(tag + "#" + std::to_string(i));
            if (i == waits.size()) break;
            co_await wait(waits[i]);
        }
    }
    // Steps every frame until the engine ends it.
    engine::Sequence forever(std::string tag, int* gone) {
        FrameGuard guard(gone);
        for (int i = 0;; ++i) {
            note(tag + "#" + std::to_string(i));
            co_await wait(0.0);
        }
    }
    void run(engine::Sequence sequence) { startSequence(std::move(sequence)); }
    // Exposed so tests can act the way a game script does.
    using Script::destroy;
    using Script::loadScene;
    using Script::randomElement;
    using Script::randomIndex;
    using Script::randomRange;
    using Script::spawn;

    std::vector<uint64_t> stepFrames;

private:
    void contact(const std::string& kind, engine::GameObject& other) {
        contacts.push_back(kind + ":" + other.name());
        note(kind);
    }
};

inline void registerCoreScripts(engine::ComponentRegistry& registry) { registry.add<Recorder>("Recorder"); }

inline engine::ComponentBlueprint levelComponent(std::string type, nlohmann::json fields = nlohmann::json::object()) {
    engine::ComponentBlueprint c;
    c.type = std::move(type);
    c.fields = std::move(fields);
    c.source = "test";
    return c;
}

// A level-data object with Recorders of the given ids (all enabled).
inline engine::ObjectBlueprint levelObject(std::string name, std::vector<std::string> recorderIds = {},
                                           std::vector<engine::ObjectBlueprint> children = {}) {
    engine::ObjectBlueprint o;
    o.name = std::move(name);
    for (std::string& id : recorderIds) o.components.push_back(levelComponent("Recorder", {{"id", std::move(id)}}));
    o.children = std::move(children);
    return o;
}

// Scenes built in code, served by name the way the level library serves scenes/.
class CodeScenes : public engine::SceneSource {
public:
    void add(engine::SceneBlueprint layout) {
        std::string name = layout.name;
        scenes_[name] = std::make_shared<engine::SceneBlueprint>(std::move(layout));
    }
    std::shared_ptr<const engine::SceneBlueprint> sceneBlueprint(const std::string& name) override {
        auto it = scenes_.find(name);
        if (it == scenes_.end()) throw engine::LevelDataError("scenes/" + name + ".json", {}, "", "no such scene");
        return it->second;
    }

private:
    std::map<std::string, std::shared_ptr<engine::SceneBlueprint>> scenes_;
};

// A real Application over CodeScenes, for tests that load and replace scenes.
class SceneWorld {
public:
    using Lines = std::vector<std::string>;
    SceneWorld() { registerCoreScripts(registry); }

    engine::Application& start(const std::string& firstScene, uint64_t seed = 1) {
        engine::AppConfig config;
        config.trace = &trace;
        config.log = &log;
        config.seed = seed;
        app = std::make_unique<engine::Application>(config, registry, &scenes);
        app->loadSceneNow(firstScene);
        return *app;
    }
    void frames(int count, double fps = 60.0) {
        for (int i = 0; i < count; ++i) app->frame(1.0 / fps);
    }
    Lines traceLines(const std::string& needle = "") const {
        Lines out;
        std::istringstream in(trace.str());
        for (std::string line; std::getline(in, line);)
            if (needle.empty() || line.find(needle) != std::string::npos) out.push_back(line);
        return out;
    }

    std::ostringstream trace;
    std::ostringstream log;
    engine::ComponentRegistry registry;
    CodeScenes scenes;
    std::unique_ptr<engine::Application> app;  // last: it goes before what it uses
};

}  // namespace core_test
