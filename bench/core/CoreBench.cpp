/*
 * Times the basic costs of the core: object creation and destruction, routine resumption, event
 * dispatch and a frame with nothing in it. The benchmarks build their own state and share only the
 * small counting component, whose counter gives the routines something to do.
 */
#include <benchmark/benchmark.h>

#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace haunt {
namespace {

struct Ticker : Component {
  int n = 0;
  void OnUpdate() override { ++n; }
  Routine Loop() {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  }
};

void BM_CreateDestroy10k(benchmark::State& state) {
  World world;
  for (auto _ : state) {
    std::vector<GameObject*> objs;
    objs.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      auto& go = world.CreateObject("o");
      go.AddComponent<Ticker>();
      objs.push_back(&go);
    }
    for (auto* go : objs) world.Destroy(go);
    // The step belongs to the timed work, so frame-end handling of the destroyed objects is
    // counted too.
    world.Step(1.0 / 60);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CreateDestroy10k)->Unit(benchmark::kMillisecond);

void BM_Resume10kRoutinesPerFrame(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) {
    auto* t = world.CreateObject("o").AddComponent<Ticker>();
    t->StartRoutine(t->Loop());
  }
  // An untimed step keeps the routines' first frame out of the result.
  world.Step(1.0 / 60);
  for (auto _ : state) world.Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Resume10kRoutinesPerFrame)->Unit(benchmark::kMicrosecond);

struct Receiver {
  int hits = 0;
  void Hit() { ++hits; }
};

void BM_RaiseEvent100Handlers(benchmark::State& state) {
  Event<> ev;
  std::vector<Receiver> rs(100);
  for (auto& r : rs) ev.Add(&r, &Receiver::Hit);
  for (auto _ : state) ev.Invoke();
  // Using a counter after the loop keeps the handlers' work observable to the optimiser.
  benchmark::DoNotOptimize(rs[0].hits);
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RaiseEvent100Handlers);

void BM_EmptySceneFrame(benchmark::State& state) {
  World world;
  world.CreateScene("Empty");
  for (auto _ : state) world.Step(1.0 / 60);
  // A rate counter is divided by the elapsed time, which turns iterations into steps per second.
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptySceneFrame);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
