// The cost of one frame's preference traffic: scripts set keys, the engine commits once.
#include "engine/store/prefs_store.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
constexpr int kKeys = 1000;

// A file-backed store in the temp folder holding kKeys keys of all three types, removed
// with its side files afterwards.
class BenchStore {
public:
    explicit BenchStore(const std::string& name)
        : path_(fs::temp_directory_path() /
                ("valdora-prefs-bench-" + name + "-" + std::to_string(getpid()) + ".sqlite3")) {
        removeFiles();
        store = engine::PrefsStore::open(path_.string());
        for (int i = 0; i < kKeys; ++i) keys.push_back("bench key " + std::to_string(i));
        write(0);
        store->commit();
    }
    ~BenchStore() {
        store.reset();
        removeFiles();
    }

    // Every key gets a value that depends on `round`, so a new round changes them all.
    void write(int round) {
        for (int i = 0; i < kKeys; ++i) {
            switch (i % 3) {
            case 0:
                store->setInt(keys[i], round * kKeys + i);
                break;
            case 1:
                store->setFloat(keys[i], static_cast<float>(round) * 0.5f + static_cast<float>(i));
                break;
            default:
                store->setString(keys[i], "name " + std::to_string(round));
                break;
            }
        }
    }

    std::unique_ptr<engine::PrefsStore> store;
    std::vector<std::string> keys;

private:
    void removeFiles() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_.string() + suffix);
    }
    fs::path path_;
};

void BM_FrameWriting1000Prefs(benchmark::State& state) {
    BenchStore bench("changing");
    int round = 0;
    for (auto _ : state) {
        bench.write(++round);
        if (!bench.store->commit()) state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_FrameWriting1000Prefs)->Unit(benchmark::kMicrosecond);

// Scripts that write the same value every frame: no row may be written, so the commit must
// cost next to nothing.
void BM_FrameWriting1000PrefsUnchanged(benchmark::State& state) {
    BenchStore bench("unchanged");
    for (auto _ : state) {
        bench.write(0);
        if (!bench.store->commit()) state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_FrameWriting1000PrefsUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
