#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace haunt {
namespace {

// One frame's draw list for N lit renderers (a tenth of them see-through, so the sort runs),
// among as many objects that draw nothing: the cost follows the renderers, not the world.
void BM_BuildDrawList(benchmark::State& state) {
  World world;
  world.CreateObject("camera").AddComponent<Camera>();
  world.CreateObject("sun").AddComponent<Light>()->type = LightType::Directional;
  for (int i = 0; i < 4; ++i) world.CreateObject("lamp").AddComponent<Light>();
  for (int64_t i = 0; i < state.range(0); ++i) {
    GameObject& go = world.CreateObject("prop");
    go.transform().SetPosition({float(i % 17), 0, float(i % 23)});
    go.AddComponent<MeshFilter>();
    go.AddComponent<MeshRenderer>()->material().color.a = i % 10 ? 1.f : 0.5f;
    world.CreateObject("marker");
  }
  auto& render = world.GetSystem<RenderSystem>();
  DrawList list;
  for (auto _ : state) {
    render.Build(list, 540, 960);
    benchmark::DoNotOptimize(list.meshes.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildDrawList)->RangeMultiplier(4)->Range(64, 4096)->Complexity();

}  // namespace
}  // namespace haunt
