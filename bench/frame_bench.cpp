// What the engine itself costs per frame: a thousand objects whose scripts do almost
// nothing, so the figure is the hook dispatch, the physics step bookkeeping and the frame
// phases, not game work.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"

namespace {

constexpr int kObjects = 1000;

class Drift : public engine::Script {
public:
    const char* typeName() const override { return "Drift"; }
    float Speed = 1.0f;
    float distance = 0.0f;
    void fixedUpdate() override { Speed = Speed * 0.999f + 0.01f; }
    void update() override { distance += Speed * deltaTime(); }
};

void BM_Frame1000ScriptedObjects(benchmark::State& state) {
    engine::ComponentRegistry registry;
    engine::Application app(engine::AppConfig{}, registry);
    engine::Scene& scene = app.emptyScene("Bench");
    Drift* last = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        engine::GameObject& o = scene.createObject("Drifter " + std::to_string(i));
        last = &o.addComponent<Drift>();
        scene.wake(o);
    }
    app.frame(1.0 / 60.0);  // every start runs here, outside the measurement
    for (auto _ : state) {
        app.frame(1.0 / 60.0);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(last->distance);
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_Frame1000ScriptedObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
