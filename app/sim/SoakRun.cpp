/*
 * Runs a soak: a player's touches go in before each world step, and the checker gets the stored
 * level index, the times and heap samples after it. Victories, defeats and reports reach the
 * checker through listeners as they happen. A second thread watches a counter of finished frames,
 * since a stuck frame never gets to the checks. The caller steps the world between BeforeStep and
 * AfterStep, and calls Finish at the end for the summary and exit status.
 */
#include "app/sim/SoakRun.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/sim/BotPlayer.h"
#include "app/sim/RandomPlayer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/level/Analytics.h"
#include "game/level/LevelsList.h"
#include "game/services/GlobalEventsSystem.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime's allocator interface (GCC ships the runtime, not its headers).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace haunt {

namespace {

constexpr double kSampleEvery = 5;  // seconds of real time between heap samples
constexpr auto kStallWall = std::chrono::seconds(60);

// Live heap bytes: the sanitizer's allocator counts its own (its quarantine aside).
size_t LiveHeap() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  // Large blocks that malloc maps directly are counted in hblkhd, not in uordblks, so both are
  // needed.
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#else
  // No measure here: a constant zero shows the checker no growth.
  return 0;
#endif
}

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  // Both fields are in pages: 256 resident pages of 4096 bytes make 1 MiB. Without the file the
  // result is 0.
  if (!(statm >> pages >> resident)) return 0;
  return resident * size_t(sysconf(_SC_PAGESIZE));
}

size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  size_t kib = 0;
  while (status >> key)
    if (key == "VmHWM:" && status >> kib) return kib << 10;
  // Reached when the peak's line, given in KiB, is not found.
  return 0;
}

int LevelCount() {
  LevelsList* list = LevelsList::Instance();
  return list ? int(list->levels.size()) : 0;
}

int StoredIndex(World& world) {
  return world.GetSystem<Prefs>().store().GetInt(LevelsList::kIndexKey, 0);
}

// A stored index the list does not have reads as the first level (LevelsList).
int StartIndex(World& world) {
  const int i = StoredIndex(world);
  // With 10 levels, a stored 12 or -1 gives 0; so does any index when there is no list.
  return i >= 0 && i < LevelCount() ? i : 0;
}

double MiB(size_t bytes) {
  return double(bytes) / double(1 << 20);
}

}  // namespace

// The level count and start index are read once, here, so the level list and the stored index must
// be in place first.
SoakRun::SoakRun(World& world, Trace& trace, const SimOptions& opt)
    : world_(world),
      trace_(trace),
      player_(opt.bot ? std::unique_ptr<ScreenPlayer>(std::make_unique<BotPlayer>(world, *opt.bot))
                      : std::make_unique<RandomPlayer>(opt.randomInput.value_or(0))),
      check_(LevelCount(), StartIndex(world),
             [this](const SoakCheck::Violation& v) {
               trace_.Write("violation", {{"invariant", v.invariant}, {"msg", v.message}});
               std::cerr << "haunt-sim: violation (" << v.invariant << "): " << v.message << "\n";
             }),
      wallStart_(std::chrono::steady_clock::now()) {
  GlobalEventsSystem::OnAnyInvoked().Add(this, [this](GlobalEventType type) {
    if (type == GlobalEventType::Victory) check_.Victory();
    if (type == GlobalEventType::Defeat) check_.Defeat();
  });
  Analytics::OnReport().Add(this, [this](const AnalyticsReport& r) {
    check_.Report(r.report, r.level, r.completed);
    if (r.report != "started") return;
    check_.LevelObjects(world_.time().unscaledTime, r.level, world_.AllObjects(true).size());
    const size_t heap = LiveHeap();
    // The first start sets both numbers and later ones replace the second: starts at 40, 42 and 45
    // MiB leave 40 and 45.
    auto [at, fresh] = heapAtStart_.try_emplace(r.level, heap, heap);
    if (!fresh) at->second.second = heap;
  });
  // Started last, when the members it reads are initialized.
  watchdog_ = std::thread([this] { Watchdog(); });
}

SoakRun::~SoakRun() {
  {
    // Set under the lock, so the watchdog cannot miss it between testing `stop_` and going to
    // sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  watchdog_.join();
  GlobalEventsSystem::OnAnyInvoked().Remove(this);
  Analytics::OnReport().Remove(this);
}

// Wakes once a second, and restarts its clock whenever the counter has moved. The clock first
// starts with the thread, so the time before the first finished frame counts too.
void SoakRun::Watchdog() {
  std::unique_lock<std::mutex> lock(mutex_);
  long seen = beats_.load();
  auto since = std::chrono::steady_clock::now();
  while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
    const long now = beats_.load();
    if (now != seen) {
      seen = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since > kStallWall) {
      // The main thread is stuck inside a frame: the trace is its to write, so stderr says it.
      std::fprintf(stderr, "haunt-sim: violation (hang): frame %ld has not finished in %lld s of wall time\n",
                   now + 1, static_cast<long long>(kStallWall.count()));
      std::fflush(stderr);
      // Ends the process without destructors, as the stuck main thread could not be waited for. It
      // flushes no streams either, hence the fflush before it.
      _exit(kViolationStatus);
    }
  }
}

void SoakRun::BeforeStep() {
  player_->Frame(world_.GetSystem<Input>(), world_.time().unscaledTime);
}

void SoakRun::AfterStep() {
  const Time& t = world_.time();
  check_.Frame(StoredIndex(world_), t.unscaledTime, t.time);
  if (t.unscaledTime >= nextSample_) {
    // Counted from this frame, not from the planned time, so a long frame causes no burst of
    // samples: one taken at 12.3 s puts the next at 17.3 s.
    nextSample_ = t.unscaledTime + kSampleEvery;
    check_.Heap(t.unscaledTime, LiveHeap());
    // Overwritten until the warm-up ends, so it keeps the last sample, not the highest. The
    // default limits are the ones `check_` was built with.
    if (t.unscaledTime <= SoakCheck::Limits{}.warmUp) warmUpRss_ = ResidentBytes();
  }
  // Last, so a hang in the checks above is noticed too. Relaxed order is enough because no other
  // data is passed through the counter.
  beats_.fetch_add(1, std::memory_order_relaxed);
}

int SoakRun::Finish() {
  // A final sample, taken before the counts are read because it may itself add a violation.
  check_.Heap(world_.time().unscaledTime, LiveHeap());
  nlohmann::ordered_json perLevel = nlohmann::ordered_json::object();
  for (auto& [level, n] : check_.startsPerLevel()) perLevel[level] = n;
  trace_.Write("soak", {{"started", check_.started()},
                        {"victories", check_.victories()},
                        {"defeats", check_.defeats()},
                        {"startsPerLevel", perLevel},
                        {"gestures", player_->gestures()},
                        {"taps", player_->taps()},
                        {"violations", check_.violations()}});
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  char line[512];
  std::snprintf(
      line, sizeof line,
      "haunt-sim: soak: %.0f s simulated in %.0f s wall, %ld levels started, %ld victories, %ld defeats, "
      "%ld violations; heap %.1f MiB at warm-up (peak), %.1f MiB at the end, %.1f MiB peak; "
      "resident %.1f MiB at warm-up, %.1f MiB at the end, %.1f MiB peak\n",
      world_.time().unscaledTime, wall, check_.started(), check_.victories(), check_.defeats(),
      check_.violations(), MiB(check_.warmUpHeap()), MiB(check_.lastHeap()), MiB(check_.peakHeap()),
      MiB(warmUpRss_), MiB(ResidentBytes()), MiB(PeakResidentBytes()));
  std::cerr << line;
  std::cerr << "haunt-sim: soak: heap as each level started, the first time and the last:";
  for (auto& [level, heap] : heapAtStart_) {
    std::snprintf(line, sizeof line, " %s %.2f -> %.2f MiB", level.c_str(), MiB(heap.first),
                  MiB(heap.second));
    std::cerr << line;
  }
  std::cerr << "\n";
  return check_.violations() > 0 ? kViolationStatus : 0;
}

}  // namespace haunt
