// The headless game as the commands play it, start-up included: each iteration registers the
// scripts, reads and validates the shipped level data, opens a throwaway preference store,
// loads ICEBERG and plays, exactly as `valdora run` and `valdora demo` do.
//
// Targets: at least 1,000 times faster than real time on one core (the "speedup" counter is
// game seconds played per second of wall time).
// - BM_RunCrashAndSinking: `run --scene ICEBERG --input demos/crash.input --seconds 450
//   --prefs :memory:`, the strike, the whole sinking and a minute beyond: under 450 ms.
// - BM_RunRescueWon: `run --scene ICEBERG --input demos/rescue.input` until the rescue score
//   screen, a won rescue.
// - BM_DemoStory: `valdora demo`, the whole story from the main menu to the rescue score
//   screen.
// bench/iceberg_bench.cpp plays the same inputs with the level data already loaded.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>
#include <string>

#include "app/demo.h"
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

// Swallows the demo's summary and progress.
struct NullBuffer final : std::streambuf {
    int overflow(int c) override { return c; }
};

// What `valdora run` does between reading its command line and printing its last line.
valdora::RunSummary runFromCold(const std::string& demo, double seconds, const char* untilScene) {
    valdora::GameSetup game(kScenes);
    engine::AppConfig config;
    config.prefsPath = ":memory:";
    engine::Application app(config, game.registry(), &game.library());
    valdora::prepareGame(app, "");  // the shipped settings only: no user's overrides in a measurement
    app.loadSceneNow(valdora::scenes::Iceberg);
    valdora::RunOptions options;
    options.scene = valdora::scenes::Iceberg;
    options.input = engine::loadInputScript(kDemos + demo);
    options.seconds = seconds;
    if (untilScene) options.untilScene = untilScene;
    valdora::HeadlessRunner runner(app, std::move(options));
    return runner.run();
}

void reportGame(benchmark::State& state, double gameSeconds) {
    state.counters["game_s"] = gameSeconds;
    state.counters["speedup"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RunCrashAndSinking(benchmark::State& state) {
    double game = 0.0;
    for (auto _ : state) game = runFromCold("crash.input", 450.0, nullptr).gameSeconds;
    reportGame(state, game);
}
BENCHMARK(BM_RunCrashAndSinking)->Unit(benchmark::kMillisecond);

void BM_RunRescueWon(benchmark::State& state) {
    double game = 0.0;
    bool won = true;
    for (auto _ : state) {
        const valdora::RunSummary s = runFromCold("rescue.input", 1800.0, valdora::scenes::ScoreScreen2);
        game = s.gameSeconds;
        won = won && s.reachedUntilScene;
    }
    if (!won) state.SkipWithError("the rescue input no longer reaches the rescue score screen");
    reportGame(state, game);
}
BENCHMARK(BM_RunRescueWon)->Unit(benchmark::kMillisecond);

void BM_DemoStory(benchmark::State& state) {
    NullBuffer sink;
    std::ostream quiet(&sink);
    valdora::DemoOptions options;
    options.scenesDir = kScenes;
    options.storyPath = valdora::defaultStoryPath();
    options.out = &quiet;
    options.err = &quiet;
    options.progress = false;
    double game = 0.0;
    bool reached = true;
    for (auto _ : state) {
        const valdora::DemoReport report = valdora::playDemo(options);
        game = report.gameSeconds;
        reached = reached && report.reachedScoreScreen;
    }
    if (!reached) state.SkipWithError("the demo story no longer reaches the rescue score screen");
    reportGame(state, game);
}
BENCHMARK(BM_DemoStory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
