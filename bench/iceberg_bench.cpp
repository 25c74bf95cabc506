// ICEBERG played headless on the shipped level data, the way tests and tools play it.
//
// BM_CrashAndSinking: demos/crash.input through the whole sinking and a minute beyond
// (450 s of game time). Target: at least 1,000 times faster than real time, that is under
// 450 ms a run; the "speedup" counter is game seconds played per second of wall time.
// BM_RescueWon: demos/rescue.input, the same sinking followed by seven rescues, until the
// rescue score screen is requested.
#include <benchmark/benchmark.h>

#include <string>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/scene.h"
#include "menus/vocabulary.h"

namespace {

const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";
const std::string kDemos = VALDORA_SOURCE_DIR "/demos/";

// The registry and the validated level data outlive the runs, as they do in the game: each
// run starts a fresh Application on them.
valdora::GameSetup& shipped() {
    static valdora::GameSetup s(kScenes);
    return s;
}

// Plays `demo` in a new game for `seconds` of the runner's clock or until the scene changes;
// returns the game seconds played.
double play(const std::string& demo, double seconds) {
    valdora::GameSetup& s = shipped();
    engine::Application app(engine::AppConfig{}, s.registry(), &s.library());
    valdora::prepareGame(app, "");
    app.loadSceneNow(valdora::scenes::Iceberg);
    valdora::RunOptions options;
    options.input = engine::loadInputScript(kDemos + demo);
    valdora::HeadlessRunner runner(app, std::move(options));
    while (runner.clock() < seconds && app.scene()->name() == valdora::scenes::Iceberg) runner.playFrame();
    return app.time().now;
}

void BM_CrashAndSinking(benchmark::State& state) {
    double game = 0.0;
    for (auto _ : state) game = play("crash.input", 450.0);
    state.counters["speedup"] = benchmark::Counter(game, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CrashAndSinking)->Unit(benchmark::kMillisecond);

void BM_RescueWon(benchmark::State& state) {
    double game = 0.0;
    for (auto _ : state) game = play("rescue.input", 460.0);
    state.counters["game_s"] = game;
    state.counters["speedup"] = benchmark::Counter(game, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RescueWon)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
