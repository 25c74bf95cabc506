// What synthesising the clips costs: each shipped clip on its own, and the whole catalogue,
// which the desktop front end makes as the scenes that name the clips load.
#include <benchmark/benchmark.h>

#include <future>
#include <string>
#include <vector>

#include "engine/level/json_source.h"
#include "frontend/sound/clip_maker.h"
#include "frontend/sound/sound_recipe.h"
#include "frontend/sound/sound_synth.h"

namespace {

std::vector<std::pair<std::string, frontend::SoundRecipe>> shippedRecipes() {
    const engine::JsonSource source = engine::JsonSource::load(std::string(VALDORA_SOURCE_DIR) + "/scenes/assets.json");
    std::vector<std::pair<std::string, frontend::SoundRecipe>> recipes;
    const auto& clips = source.root().at("clips");
    for (auto it = clips.begin(); it != clips.end(); ++it)
        recipes.emplace_back(it.key(), frontend::recipeFor(it.key(), &it.value()));
    return recipes;
}

void BM_RenderAllShippedClips(benchmark::State& state) {
    const auto recipes = shippedRecipes();
    double seconds = 0.0;
    for (auto _ : state) {
        for (const auto& [name, recipe] : recipes) {
            const frontend::SynthSound s = frontend::renderSound(recipe);
            seconds += static_cast<double>(s.samples.size()) / s.sampleRate;
            benchmark::DoNotOptimize(s.samples.data());
        }
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderAllShippedClips)->Unit(benchmark::kMillisecond);

// As the player makes a scene's clips at its load: all at once, one worker each.
void BM_RenderAllShippedClipsSideBySide(benchmark::State& state) {
    const auto recipes = shippedRecipes();
    for (auto _ : state) {
        std::vector<std::future<frontend::SynthSound>> pending;
        for (const auto& [name, recipe] : recipes)
            pending.push_back(std::async(std::launch::async, [r = recipe] { return frontend::renderSound(r); }));
        for (auto& p : pending) benchmark::DoNotOptimize(p.get().samples.data());
    }
}
BENCHMARK(BM_RenderAllShippedClipsSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderShippedClip(benchmark::State& state) {
    const auto recipes = shippedRecipes();
    const auto& [name, recipe] = recipes[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(name + " (" + frontend::familyName(recipe.family) + ")");
    for (auto _ : state) benchmark::DoNotOptimize(frontend::renderSound(recipe).samples.data());
}
BENCHMARK(BM_RenderShippedClip)->DenseRange(0, 33)->Unit(benchmark::kMillisecond);

// A shipped bed made as the window makes it, looped, to the form it plays from, on one worker.
void BM_MakeShippedBed(benchmark::State& state) {
    static const char* const kBeds[] = {"AmbienceSea", "AmbienceWind", "AmbienceHull", "AmbienceFlooding"};
    const auto recipes = shippedRecipes();
    const char* bed = kBeds[state.range(0)];
    frontend::SoundRecipe recipe;
    for (const auto& [name, r] : recipes)
        if (name == bed) recipe = r;
    recipe.loop = true;
    state.SetLabel(bed);
    frontend::ClipMaker maker(1);
    for (auto _ : state) {
        maker.submit(bed, recipe);
        maker.waitIdle();
        benchmark::DoNotOptimize(maker.takeFinished());
    }
    state.counters["making_MB"] = static_cast<double>(frontend::ClipMaker::makingBytes(recipe)) / 1e6;
}
BENCHMARK(BM_MakeShippedBed)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
