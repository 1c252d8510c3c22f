// Building characters from templates and loading a crowded scene: the cold-start
// path of a level with many characters.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/assets/SceneManager.h"

namespace haunt::bench {

// Serves as both node and link: the two references let a template wire parts to one another and to
// a child object, so building a copy includes resolving references as well as setting plain
// fields.
class Part : public Component {
  HAUNT_TYPE(Part, Component)
 public:
  float speed = 1;
  int32_t count = 0;
  Ref<Part> next;
  Ref<GameObject> eyes;
};
// These strings are the keys that the JSON written by Root() uses, so a rename here must be made
// there too.
HAUNT_REGISTER(Part) {
  t.Field("speed", &Part::speed);
  t.Field("count", &Part::count);
  t.Field("next", &Part::next);
  t.Field("eyes", &Part::eyes);
}

namespace {

// Writes the template and scene files on the first call and returns their directory. The static
// initialiser runs once per process, so later calls cost nothing and the benchmarks share the same
// data.
std::string Root() {
  static const std::string root = [] {
    auto dir = std::filesystem::temp_directory_path() / "haunt_assets_bench";
    std::filesystem::create_directories(dir / "templates");
    std::filesystem::create_directories(dir / "scenes");
    // A character: a root with a few parts wired to each other and five children.
    nlohmann::json t = {{"name", "Citizen"}};
    // The parts form a ring: p0 points to p1, and p3 to p0, since (3 + 1) % 4 is 0. Their "eyes"
    // name a child listed further on, so a reference can't be resolved while its part is being
    // read.
    for (int i = 0; i < 4; ++i)
      t["components"].push_back({{"type", "Part"},
                                 {"id", "p" + std::to_string(i)},
                                 {"speed", 2},
                                 {"next", {{"ref", "p" + std::to_string((i + 1) % 4)}}},
                                 {"eyes", {{"ref", "c0"}}}});
    for (int i = 0; i < 5; ++i)
      t["children"].push_back({{"id", "c" + std::to_string(i)},
                               {"position", {0, i, 0}},
                               {"components", {{{"type", "Part"}, {"next", {{"ref", "p0"}}}}}}});
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // world reads it.
    std::ofstream(dir / "templates" / "Citizen.json") << t.dump();
    nlohmann::json scene = {{"objects", nlohmann::json::array()}};
    // The overrides give p1 a different count in each character. In total the scene has 200 * (1 +
    // 5) = 1200 objects and 200 * (4 + 5) = 1800 parts.
    for (int i = 0; i < 200; ++i)
      scene["objects"].push_back({{"template", "templates/Citizen"},
                                  {"id", "c" + std::to_string(i)},
                                  {"position", {i, 0, 0}},
                                  {"overrides", {{"p1", {{"count", i}}}}}});
    std::ofstream(dir / "scenes" / "Crowd.json") << scene.dump();
    return dir.string();
  }();
  return root;
}

// Times `make` per call, clearing the copies every 256 outside the timing.
template <class Make>
void TimeInstantiate(benchmark::State& state, World& world, Make make) {
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(make());
    if (made.size() == 256) {
      state.PauseTiming();
      for (auto* g : made) world.DestroyNow(g);
      made.clear();
      // One step lets the world finish its frame work after the removals, still with the clock
      // stopped.
      world.Step(0.02);
      state.ResumeTiming();
    }
  }
}

void BM_InstantiateTemplate(benchmark::State& state) {
  WorldOptions o;
  o.dataRoot = Root();
  World world(o);
  TimeInstantiate(state, world, [] { return Instantiate("templates/Citizen"); });
}
BENCHMARK(BM_InstantiateTemplate);

void BM_InstantiateLiveCopy(benchmark::State& state) {
  WorldOptions o;
  o.dataRoot = Root();
  World world(o);
  // The original isn't among the timed copies, so the periodic clearing leaves it alive as the
  // source.
  GameObject* original = Instantiate("templates/Citizen");
  TimeInstantiate(state, world, [original] { return Instantiate(*original); });
}
BENCHMARK(BM_InstantiateLiveCopy);

// A fresh world each time: the scene file is read and parsed, 200 characters built.
void BM_LoadCrowdScene(benchmark::State& state) {
  WorldOptions o;
  o.dataRoot = Root();
  for (auto _ : state) {
    // Construction and destruction of the world both fall inside the timed iteration.
    World world(o);
    if (!world.GetSystem<SceneManager>().LoadScene("Crowd")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(world.AllObjects().size());
  }
}
BENCHMARK(BM_LoadCrowdScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haunt::bench

BENCHMARK_MAIN();
