// Per-frame cost of drawing a shipped level: how many draw calls the renderer makes and how long the
// draw list takes to build, over a few seconds of the level at rest after its start-up.
//   xvfb-run -a build/bin/bench_level_frame [LEVEL...]   (default: every level of the level list)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/common/Boot.h"
#include "engine/core/World.h"
#include "engine/gl/GlRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"
#include "engine/sdl/SdlWindow.h"

using namespace haunt;

namespace {

constexpr int kWidth = 540, kHeight = 960;
// At the fixed step of 1/60 s, 240 frames are 4 s of game time and the 300 measured ones are 5 s,
// however long they take to run.
constexpr int kWarmupFrames = 240;  // the loading screen and the level's start
constexpr int kFrames = 300;

struct Figures {
  size_t meshes = 0, batches = 0;
  int drawCallsMax = 0;
  double drawCallsMean = 0, buildMeanUs = 0, buildMaxUs = 0;
};

// Builds a world and renderer of its own for the level, so only the window carries over between
// calls. The maxima in out grow from the values passed in, so the caller hands over a fresh
// Figures. On failure it prints the reason and returns false with out untouched.
bool Run(SdlWindow& window, int level, Figures& out) {
  WorldOptions wo;
  wo.dataRoot = HAUNT_SOURCE_DIR "/data";
  wo.prefsPath = ":memory:";
  wo.headless = false;
  World world(wo);
  world.GetSystem<Input>().SetScreenSize(float(kWidth), float(kHeight));
  GlRenderer renderer(world.log());
  std::string error, scene;
  // The scene lookup runs only if the renderer came up, so error holds the message of whichever
  // step failed.
  if (!renderer.Init(error) || !FirstScene(wo.dataRoot, scene, error)) {
    std::cerr << "bench_level_frame: " << error << "\n";
    return false;
  }
  StartAtLevel(world, level);
  if (!BootScene(world, scene, error)) {
    std::cerr << "bench_level_frame: " << error << "\n";
    return false;
  }
  DrawList list;
  auto& render = world.GetSystem<RenderSystem>();
  double buildTotal = 0;
  long calls = 0;
  for (int f = 0; f < kWarmupFrames + kFrames; ++f) {
    world.Step(1.0 / 60);
    // The clock covers Build alone; stepping the world, submitting and swapping buffers stay
    // outside it.
    const auto start = std::chrono::steady_clock::now();
    render.Build(list, kWidth, kHeight);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    renderer.Submit(list);
    window.SwapBuffers();
    // Warm-up frames do the same work but leave no figures: f = 0 to 239 are skipped and 240 to
    // 539 counted, which makes exactly the kFrames samples the means divide by.
    if (f < kWarmupFrames) continue;
    buildTotal += us;
    out.buildMaxUs = std::max(out.buildMaxUs, us);
    calls += renderer.drawCalls();
    out.drawCallsMax = std::max(out.drawCallsMax, renderer.drawCalls());
    // Overwritten each frame, so the table shows the list sizes of the last frame, not a mean or
    // maximum.
    out.meshes = list.meshes.size();
    out.batches = list.batches.size();
  }
  out.buildMeanUs = buildTotal / kFrames;
  out.drawCallsMean = double(calls) / kFrames;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> levels;
  for (int i = 1; i < argc; ++i) levels.push_back(std::atoi(argv[i]));
  if (levels.empty()) {
    // Every level of the level list.
    std::ifstream in(HAUNT_SOURCE_DIR "/data/Settings/LevelsList.json");
    // With exceptions off, a missing or malformed file gives a discarded value, which is no
    // object; count is then 0 and only the table header is printed.
    const auto list = nlohmann::json::parse(in, nullptr, false);
    const size_t count = list.is_object() && list.contains("levels") ? list["levels"].size() : 0;
    for (size_t i = 1; i <= count; ++i) levels.push_back(int(i));
  }
  std::string error;
  auto window = SdlWindow::Open("bench", kWidth, kHeight, error);
  if (!window) {
    std::cerr << "bench_level_frame: " << error << "\n";
    return 1;
  }
  std::printf("%-6s %7s %8s %11s %10s %14s %13s\n", "level", "meshes", "batches", "draws_mean", "draws_max",
              "build_mean_us", "build_max_us");
  for (int level : levels) {
    Figures f;
    if (!Run(*window, level, f)) return 1;
    std::printf("%-6d %7zu %8zu %11.1f %10d %14.1f %13.1f\n", level, f.meshes, f.batches, f.drawCallsMean,
                f.drawCallsMax, f.buildMeanUs, f.buildMaxUs);
  }
  return 0;
}
