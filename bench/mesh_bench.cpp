// What building the shipped meshes costs the front end the first time each shows, and the
// share of it spent finding which of their surfaces are closed (and so culled).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/level/json_source.h"
#include "frontend/mesh/mesh_closure.h"
#include "frontend/mesh/mesh_data.h"

namespace {

// Two benchmarks share the mesh descriptions in assets.json: one times building each mesh from its
// parsed entry, the other times the closed-surface search on meshes this function built
// beforehand. Comparing their times gives the search's share of the cost.
std::vector<frontend::MeshData> shippedMeshes() {
    const engine::JsonSource source = engine::JsonSource::load(std::string(VALDORA_SOURCE_DIR) + "/scenes/assets.json");
    std::vector<frontend::MeshData> meshes;
    const auto& looks = source.root().at("meshes");
    for (auto it = looks.begin(); it != looks.end(); ++it) {
        std::string problem;
        meshes.push_back(frontend::buildMesh(&it.value(), problem));
    }
    return meshes;
}

void BM_BuildShippedMeshes(benchmark::State& state) {
    // Read and parsed before the timed loop, so the figure holds no file or JSON work.
    const engine::JsonSource source = engine::JsonSource::load(std::string(VALDORA_SOURCE_DIR) + "/scenes/assets.json");
    const auto& looks = source.root().at("meshes");
    for (auto _ : state)
        for (auto it = looks.begin(); it != looks.end(); ++it) {
            std::string problem;
            const frontend::MeshData mesh = frontend::buildMesh(&it.value(), problem);
            // The mesh is otherwise unused; this keeps the optimiser from discarding the work that
            // made it.
            benchmark::DoNotOptimize(mesh.indices.data());
        }
}
BENCHMARK(BM_BuildShippedMeshes)->Unit(benchmark::kMillisecond);

void BM_FindClosedSurfacesOfShippedMeshes(benchmark::State& state) {
    const std::vector<frontend::MeshData> meshes = shippedMeshes();
    std::size_t triangles = 0;
    // Three indices make a triangle, so 36 indices count as 12. The total covers one pass over the
    // meshes, however many iterations run.
    for (const auto& m : meshes) triangles += m.indices.size() / 3;
    for (auto _ : state)
        for (const auto& mesh : meshes) {
            const frontend::MeshClosure closure = frontend::findClosedSurfaces(mesh);
            benchmark::DoNotOptimize(closure.closed.size());
        }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_FindClosedSurfacesOfShippedMeshes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
