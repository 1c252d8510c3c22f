#include "engine/nav/NavMesh.h"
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

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
