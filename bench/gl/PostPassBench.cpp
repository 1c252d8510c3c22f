/*
 * Measures what the post-processing pass adds to a rendered frame. One window, world and renderer
 * are built on first use and shared, and the benchmarks switch the camera's profile on or off
 * before drawing. One benchmark reports the two kinds of frame separately; the other alternates
 * them and reports their ratio. Without a working window both are skipped with an error.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>

#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/SdlWindow.h"

namespace haunt {
namespace {

constexpr int kWidth = 540, kHeight = 960;

// A window, a renderer and a small lit room, once for every benchmark.
struct Stage {
  // Members are destroyed in reverse order, so the renderer goes before the window it draws in.
  std::unique_ptr<SdlWindow> window;
  World world;
  std::unique_ptr<GlRenderer> renderer;
  Camera* camera = nullptr;
  bool ok = false;

  Stage() {
    std::string error;
    window = SdlWindow::Open("bench", kWidth, kHeight, error);
    renderer = std::make_unique<GlRenderer>(world.log());
    // Init runs only if the window opened, and either failure leaves `ok` false, which callers
    // must check before using the camera.
    if (!window || !renderer->Init(error)) {
      std::cerr << "bench_gl: " << error << "\n";
      return;
    }
    GameObject& cam = world.CreateObject("camera");
    cam.transform().SetPosition({0, 3, -6});
    camera = cam.AddComponent<Camera>();
    world.CreateObject("sun").AddComponent<Light>()->type = LightType::Directional;
    // Forty props stand in five rows of eight: x runs from -4 to 3 and z from 0 to 4, with boxes
    // and spheres alternating.
    for (int i = 0; i < 40; ++i) {
      GameObject& go = world.CreateObject("prop");
      go.transform().SetPosition({float(i % 8) - 4, 0.5f, float(i / 8)});
      go.AddComponent<MeshFilter>()->mesh.shape = i % 2 ? MeshShape::Sphere : MeshShape::Box;
      go.AddComponent<MeshRenderer>()->material().color = {0.2f + 0.02f * float(i), 0.5f, 0.7f, 1};
    }
    ok = true;
  }
  // Every group the renderer draws, switched on.
  void SetPost(bool on) {
    if (!on) {
      camera->ClearProfile();
      return;
    }
    PostProcessProfile p;
    p.bloom.active = p.colorGrading.active = p.vignette.active = p.grain.active = true;
    p.chromaticAberration.active = p.dithering.active = true;
    p.bloom.settings.threshold = 0.6f;
    camera->SetProfile(p);
  }
  void Frame(DrawList& list) {
    world.GetSystem<RenderSystem>().Build(list, kWidth, kHeight);
    renderer->Submit(list);
    // Waiting for the GPU here puts its work inside the timed frame; otherwise the clock could
    // stop while drawing was still queued.
    renderer->Finish();
  }
};

// A function-local static delays opening the window until a benchmark actually runs.
Stage& TheStage() {
  static Stage stage;
  return stage;
}

// One drawn frame (draw list, submission, the GPU's work) without and with the post pass.
void BM_Frame(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.ok) {
    state.SkipWithError("no GL window (run under xvfb-run)");
    return;
  }
  s.SetPost(state.range(0) != 0);
  DrawList list;
  for (auto _ : state) s.Frame(list);
}
BENCHMARK(BM_Frame)->ArgName("post")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The two frames in turn, so both see the same machine load; `ratio` is the post frame's cost
// over the plain frame's.
void BM_PostRatio(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.ok) {
    state.SkipWithError("no GL window (run under xvfb-run)");
    return;
  }
  using Clock = std::chrono::steady_clock;
  DrawList list;
  double plain = 0, post = 0;
  for (auto _ : state) {
    s.SetPost(false);
    auto t0 = Clock::now();
    s.Frame(list);
    s.SetPost(true);
    auto t1 = Clock::now();
    s.Frame(list);
    auto t2 = Clock::now();
    plain += std::chrono::duration<double>(t1 - t0).count();
    post += std::chrono::duration<double>(t2 - t1).count();
  }
  // Total over total, so long frames weigh more than in an average of per-pair ratios: 3 s of post
  // frames over 2 s of plain ones gives 1.5.
  state.counters["ratio"] = plain > 0 ? post / plain : 0;
}
BENCHMARK(BM_PostRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace haunt

BENCHMARK_MAIN();
