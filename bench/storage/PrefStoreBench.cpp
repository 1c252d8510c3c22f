#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/log/Logger.h"
#include "engine/storage/PrefStore.h"

namespace haunt {
namespace {

namespace fs = std::filesystem;

// A store file in a fresh temporary folder, removed afterwards.
struct TempStore {
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "haunt-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::temp_directory_path() / "haunt-bench";
  }
  ~TempStore() { fs::remove_all(dir); }
  std::string Path() const { return (dir / "prefs.sqlite3").string(); }
  fs::path dir;
};

// On disk each set is one committed, synced transaction; in memory it is the
// SQL cost alone.
void BM_SetInt(benchmark::State& state) {
  TempStore tmp;
  Logger log;
  PrefStore store(log, state.range(0) ? tmp.Path() : PrefStore::kInMemory);
  int v = 0;
  for (auto _ : state) store.SetInt("Resource_Coins", ++v);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt)->ArgName("onDisk")->Arg(1)->Arg(0);

// The hot path: a read served by the mirror.
void BM_GetInt(benchmark::State& state) {
  Logger log;
  PrefStore store(log, PrefStore::kInMemory);
  for (int i = 0; i < 16; ++i) store.SetInt("key-" + std::to_string(i), i);
  store.SetInt("Resource_Coins", 5);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Resource_Coins"));
}
BENCHMARK(BM_GetInt);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
