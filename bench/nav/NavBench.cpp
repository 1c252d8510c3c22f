#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSystem.h"
#include "tests/engine/nav/NavTestLevels.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace haunt {
namespace {

// The furnished 20 x 20 room: floor, four walls and 30 pieces of furniture.
void BM_BakeFurnishedRoom(benchmark::State& state) {
  const NavGeometry level = test::FurnishedRoom();
  const NavBakeSettings settings;
  for (auto _ : state) {
    NavMesh mesh;
    benchmark::DoNotOptimize(mesh.Bake(level, settings));
  }
}
BENCHMARK(BM_BakeFurnishedRoom)->Unit(benchmark::kMillisecond);

// Paths between fixed pseudo-random points of the furnished room, corner to corner across the furniture.
void BM_FindPath(benchmark::State& state) {
  NavMesh mesh;
  mesh.Bake(test::FurnishedRoom(), {});
  uint32_t seed = 7;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.f * 18.f - 9.f;
  };
  std::vector<glm::vec3> points;
  for (int i = 0; i < 256; ++i) points.emplace_back(next(), 0.f, next());
  NavPath path;
  size_t i = 0;
  for (auto _ : state) {
    mesh.FindPath(points[i % points.size()], points[(i * 7 + 3) % points.size()], path);
    benchmark::DoNotOptimize(path.corners.data());
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindPath);

// One frame of N agents walking between random points of the furnished room, re-routed on arrival.
void BM_AgentsFrame(benchmark::State& state) {
  World world;
  NavMeshSystem& nav = world.GetSystem<NavMeshSystem>();
  nav.Build(test::FurnishedRoom());
  auto randomPoint = [&] {
    glm::vec3 p;
    nav.mesh().RandomPoint([&] { return world.random().Value01(); }, p);
    return p;
  };
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject& go = world.CreateObject("agent");
    go.transform().SetPosition(randomPoint());
    agents.push_back(go.AddComponent<NavMeshAgent>());
  }
  for (auto _ : state) {
    for (NavMeshAgent* a : agents)
      if (!a->hasPath() || a->remainingDistance() < 0.1f) a->SetDestination(randomPoint());
    world.Step(1.0 / 60.0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AgentsFrame)->Arg(15)->Arg(200);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
