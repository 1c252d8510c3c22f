// Frames per second of the headless game, booted from data the way haunt-sim does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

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

// The first level played with a finger that keeps drawing circles and letting go, as a player
// would: how many simulated seconds pass per second of the machine's time.
std::string CirclingDragScript(double seconds) {
  std::string s = "[";
  double t = 1.0;
  while (t < seconds) {
    s += "{\"t\": " + std::to_string(t) + ", \"touch\": \"down\", \"x\": 540, \"y\": 900},";
    for (int i = 1; i <= 40; ++i) {
      const double a = i * 0.3;
      s += "{\"t\": " + std::to_string(t + i * 0.05) +
           ", \"touch\": \"move\", \"x\": " + std::to_string(540 + 150 * std::cos(a)) +
           ", \"y\": " + std::to_string(900 + 150 * std::sin(a)) + "},";
    }
    s += "{\"t\": " + std::to_string(t + 2.05) + ", \"touch\": \"up\", \"x\": 540, \"y\": 900},";
    t += 4.0;
  }
  s.back() = ']';
  return s;
}

void BM_SimFirstLevelWithDrag(benchmark::State& state) {
  constexpr double kSeconds = 60;
  double simulated = 0, wall = 0;
  for (auto _ : state) {
    World world(Options());
    world.GetSystem<Input>().PlayScript(InputScript::Parse(CirclingDragScript(kSeconds), "bench"));
    world.GetSystem<SceneManager>().LoadScene("Loading");
    const auto start = std::chrono::steady_clock::now();
    const long frames = long(kSeconds * 60);
    for (long i = 0; i < frames; ++i) world.Step(1.0 / 60);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    simulated += kSeconds;
    if (!world.FindObject("Ghost")) state.SkipWithError("the first level never came up");
  }
  state.counters["sim_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_SimFirstLevelWithDrag)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
