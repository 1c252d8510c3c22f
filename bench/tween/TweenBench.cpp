/*
 * Measures the tween system under Google Benchmark with 10 000 tweens in three loads. Two cases
 * time only the advance of endless tweens, on transforms and on plain floats, by calling
 * EarlyUpdate directly. The third times whole world steps while tweens end and are replaced. All
 * report items per second as tweens advanced.
 */
#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace haunt {
namespace {

constexpr int kTweens = 10000;

// 10 000 endless position tweens, one per object: the cost of one frame's advance.
void BM_Update10kMoveTweens(benchmark::State& state) {
  World world;
  Tweens& tweens = Tweens::Of(world);
  for (int i = 0; i < kTweens; ++i) {
    auto& go = world.CreateObject("o");
    tweens.DoMove(go.transform(), {float(i), 1, 0}, 2).SetLoops(-1, LoopType::Yoyo);
  }
  // One full frame before timing keeps the tweens' first-frame work out of the measured loop.
  world.Step(1.0 / 60);
  for (auto _ : state) tweens.EarlyUpdate();
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update10kMoveTweens)->Unit(benchmark::kMicrosecond);

// The same through getter/setter value tweens, as fades and counters use.
void BM_Update10kValueTweens(benchmark::State& state) {
  World world;
  Tweens& tweens = Tweens::Of(world);
  // Sized once and never grown, because the lambdas keep pointers to its elements.
  std::vector<float> values(kTweens);
  for (int i = 0; i < kTweens; ++i) {
    float* v = &values[size_t(i)];
    tweens
        .TweenFloat(
            nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1, 2)
        .SetLoops(-1, LoopType::Yoyo);
  }
  world.Step(1.0 / 60);
  for (auto _ : state) tweens.EarlyUpdate();
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Update10kValueTweens)->Unit(benchmark::kMicrosecond);

// Short tweens made and finished continuously: 10 000 alive, about 170 ending every frame.
void BM_Churn10kShortTweens(benchmark::State& state) {
  World world;
  Tweens& tweens = Tweens::Of(world);
  std::vector<float> values(kTweens);
  auto start = [&](int i) {
    float* v = &values[size_t(i)];
    tweens.TweenFloat(
        nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1, 1);
  };
  for (int i = 0; i < kTweens; ++i) start(i);
  int next = 0;
  for (auto _ : state) {
    world.Step(1.0 / 60);
    // Integer division gives 166 starts a frame; with one-second tweens at 60 frames a second that
    // settles at 166 * 60 = 9960 alive.
    for (int k = 0; k < kTweens / 60; ++k) start(next++ % kTweens);
  }
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_Churn10kShortTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
