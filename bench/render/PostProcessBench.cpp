#include <benchmark/benchmark.h>

#include "engine/render/PostProcessProfile.h"

namespace haunt {
namespace {

// The whole volume blend, as it runs every physics step while the camera is inside a volume.
void BM_ApplyVolume(benchmark::State& state) {
  PostProcessProfile camera, volume, target, working;
  PostProcessProfile::ForEachGroup([](auto& g) { g.active = true; }, volume);
  volume.colorGrading.settings.curves.master = {{0, 0}, {0.5f, 0.6f}, {1, 1}};
  float t = 0;
  for (auto _ : state) {
    t = t > 1 ? 0 : t + 0.01f;
    PostProcessProfile::ApplyVolume(target, camera, volume, t, working);
    benchmark::DoNotOptimize(target.bloom.settings.threshold);
  }
}
BENCHMARK(BM_ApplyVolume);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
