// Loading a 500-object scene: parse, validate and build, the cost a player waits through
// between menu and level. Target: under 20 ms for the whole load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/fields.h"
#include "engine/world/instantiate.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A script with the kind of fields most of the game's scripts carry.
class Drifter : public engine::Script {
public:
    const char* typeName() const override { return "Drifter"; }
    void describe(engine::Fields& f) override {
        f.field("Speed", Speed);
        f.field("Offset", Offset);
        f.field("onoff", onoff);
        f.field("Target", Target);
    }
    float Speed = 1.0f;
    engine::Vec3 Offset{0.0f};
    bool onoff = true;
    engine::ObjectRef Target;
};

engine::ComponentRegistry benchRegistry() {
    engine::ComponentRegistry r;
    engine::registerEngineComponents(r);
    r.add<Drifter>("Drifter");
    return r;
}

// 50 groups of a body-carrying root and 9 children: 500 objects, each with a transform, a
// collider and a script pointing at its group's root.
json objectJson(const std::string& name, int i, const std::string& target, bool root) {
    json o = {{"name", name},
              {"tag", i % 3 == 0 ? "IceBurg" : "Untagged"},
              {"position", {i * 1.5, 0.25 * (i % 7), -i * 0.5}},
              {"rotation", {0, (i * 37) % 360, 0}}};
    json components = json::array();
    if (root) components.push_back({{"type", "RigidBody"}, {"mass", 10 + i}, {"drag", 0.5}});
    components.push_back({{"type", "BoxCollider"}, {"size", {1 + i % 4, 1, 2}}, {"center", {0, 0.5, 0}}});
    o["components"] = components;
    o["scripts"] = json::array(
        {{{"class", "Drifter"}, {"fields", {{"Speed", 0.1 * i}, {"Offset", {1, 2, 3}}, {"Target", target}}}}});
    return o;
}

class SceneFolder {
public:
    SceneFolder() : dir_(fs::temp_directory_path() / ("valdora-scene-bench-" + std::to_string(getpid()))) {
        fs::create_directories(dir_);
        json objects = json::array();
        int i = 0;
        for (int g = 0; g < 50; ++g) {
            const std::string rootName = "Group" + std::to_string(g);
            json root = objectJson(rootName, i++, rootName, true);
            json children = json::array();
            for (int c = 0; c < 9; ++c)
                children.push_back(objectJson("part" + std::to_string(c), i++, rootName, false));
            root["children"] = children;
            objects.push_back(root);
        }
        std::ofstream(dir_ / "Field.json") << json{{"objects", objects}}.dump(2);
        std::ofstream(dir_ / "assets.json") << "{}";
    }
    ~SceneFolder() { fs::remove_all(dir_); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
};

const SceneFolder& folder() {
    static const SceneFolder f;
    return f;
}

// The whole load as the game does it the first time: read, validate, build, wake.
void BM_LoadScene500(benchmark::State& state) {
    const engine::ComponentRegistry registry = benchRegistry();
    std::ostringstream trace;
    engine::Application app(engine::AppConfig{.trace = &trace}, registry);
    for (auto _ : state) {
        engine::LevelLibrary library(folder().dir(), registry);
        auto layout = library.sceneBlueprint("Field");
        engine::Scene& scene = app.emptyScene("Field");
        engine::instantiateScene(scene, *layout);
        benchmark::DoNotOptimize(scene.objects().size());
    }
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

// Reading and validating alone.
void BM_ValidateScene500(benchmark::State& state) {
    const engine::ComponentRegistry registry = benchRegistry();
    for (auto _ : state) {
        engine::LevelLibrary library(folder().dir(), registry);
        benchmark::DoNotOptimize(library.sceneBlueprint("Field"));
    }
}
BENCHMARK(BM_ValidateScene500)->Unit(benchmark::kMillisecond);

// Building from a layout already validated, as a reload of the same scene does.
void BM_InstantiateScene500(benchmark::State& state) {
    const engine::ComponentRegistry registry = benchRegistry();
    engine::LevelLibrary library(folder().dir(), registry);
    auto layout = library.sceneBlueprint("Field");
    std::ostringstream trace;
    engine::Application app(engine::AppConfig{.trace = &trace}, registry);
    for (auto _ : state) {
        engine::Scene& scene = app.emptyScene("Field");
        engine::instantiateScene(scene, *layout);
        benchmark::DoNotOptimize(scene.objects().size());
    }
}
BENCHMARK(BM_InstantiateScene500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
