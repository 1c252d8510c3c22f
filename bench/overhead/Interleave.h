#pragma once
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace haunt {

// Side-by-side timing for the benchmarks that hold the engine against plain code doing the same work.
inline double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Timing {
  double engineUs, rawUs;
};

// Runs `chunks` rounds; each round times one chunk of each side (the side going first alternates).
// `units` divides a chunk's time (frames, steps or queries per chunk).
inline Timing Interleave(int chunks, double units, const std::function<void()>& engine,
                         const std::function<void()>& raw) {
  std::vector<double> e, r;
  auto time = [&](const std::function<void()>& f, std::vector<double>& out) {
    double t0 = ThreadSeconds();
    f();
    out.push_back((ThreadSeconds() - t0) * 1e6 / units);
  };
  for (int i = 0; i < chunks; ++i) {
    if (i % 2 == 0) {
      time(engine, e);
      time(raw, r);
    } else {
      time(raw, r);
      time(engine, e);
    }
  }
  if (std::getenv("OVERHEAD_TRACE"))
    for (size_t i = 0; i < e.size(); ++i) std::fprintf(stderr, "%zu %.1f %.1f\n", i, e[i], r[i]);
  return {Median(e), Median(r)};
}

}  // namespace haunt
