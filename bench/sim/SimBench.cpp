// Frames per second of the headless game, booted from data the way haunt-sim does.
#include <benchmark/benchmark.h>

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"

namespace haunt {
namespace {

WorldOptions Options() {
  WorldOptions o;
  o.dataRoot = HAUNT_SOURCE_DIR "/data";
  return o;
}

void BM_SimEmptySceneFrame(benchmark::State& state) {
  World world(Options());
  if (!world.GetSystem<SceneManager>().LoadScene("Empty")) {
    state.SkipWithError("data/scenes/Empty.json did not load");
    return;
  }
  for (auto _ : state) world.Step(1.0 / 60);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimEmptySceneFrame);

// Cold start: a new world, the first scene and the first frame.
void BM_SimColdStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    World world(Options());
    world.GetSystem<SceneManager>().LoadScene("Loading");
    world.Step(1.0 / 60);
  }
}
BENCHMARK(BM_SimColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

// The whole start-up: Loading, Initialization with every service, then the first
// gameplay frame of Game (the data's own timed waits run as simulated frames).
void BM_SimColdStartToGameplay(benchmark::State& state) {
  long frames = 0;
  for (auto _ : state) {
    World world(Options());
    world.GetSystem<SceneManager>().LoadScene("Loading");
    frames = 0;
    while (!world.FindScene("Game") && frames < 600) {
      world.Step(1.0 / 60);
      ++frames;
    }
    world.Step(1.0 / 60);
    if (!world.FindScene("Game")) state.SkipWithError("Game never activated");
  }
  state.counters["frames"] = double(frames);
}
BENCHMARK(BM_SimColdStartToGameplay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
