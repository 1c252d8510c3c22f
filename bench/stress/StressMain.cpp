// bench_stress N SECONDS [SEED]: the stress level with N citizens, stepped headless at 60 frames
// a second for SECONDS of simulated time. Prints one JSON line on stdout:
//   {"n": N, "simulated_s": S, "wall_s": W, "ratio": S / W}
// and what the crowd did on stderr, so a run that did nothing shows it.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/stress/StressLevel.h"
#include "engine/core/World.h"

namespace {

bool ParseLong(const char* text, long min, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end || v < min) return false;
  out = v;
  return true;
}

bool ParsePositive(const char* text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end || !(v > 0)) return false;
  out = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long n = 0, seed = 1;
  double seconds = 0;
  if (argc < 3 || argc > 4 || !ParseLong(argv[1], 0, n) || !ParsePositive(argv[2], seconds) ||
      (argc == 4 && !ParseLong(argv[3], 0, seed))) {
    std::fprintf(stderr, "usage: bench_stress N SECONDS [SEED]  (N citizens, SECONDS > 0 simulated)\n");
    return 2;
  }
  haunt::WorldOptions options;
  if (!std::getenv("HAUNT_DATA")) options.dataRoot = HAUNT_SOURCE_DIR "/data";  // layers, nav settings
  options.seed = uint64_t(seed);
  haunt::World world(options);
  world.time().fixedDeltaTime = 0.02f;

  const auto setupStart = std::chrono::steady_clock::now();
  if (!haunt::BuildStressLevel(world, int(n))) return 3;
  const double setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();

  constexpr double kFrame = 1.0 / 60.0;
  const long frames = long(seconds * 60.0 + 0.5);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames; ++i) world.Step(kFrame);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double simulated = double(frames) * kFrame;

  const auto& c = world.Statics<haunt::StressCounters>();
  std::fprintf(stderr,
               "bench_stress: setup %.3f s, %ld frames, %.1f us a frame; replans %ld (complete %ld), zone "
               "enters %ld, sight enters %ld\n",
               setup, frames, frames ? wall / double(frames) * 1e6 : 0.0, c.replans, c.completePaths,
               c.zoneEnters, c.losEnters);
  std::printf("{\"n\": %ld, \"simulated_s\": %.3f, \"wall_s\": %.6f, \"ratio\": %.2f}\n", n, simulated, wall,
              wall > 0 ? simulated / wall : 0.0);
  return 0;
}
