#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "app/sim/ScreenPlayer.h"
#include "app/sim/SimOptions.h"
#include "app/sim/SoakCheck.h"
#include "app/sim/Trace.h"

namespace haunt {

class World;

// haunt-sim --random-input (the random player) or --bot (the bot) at the controls, and the soak invariants
// watched around every frame; violations become "violation" trace lines (and stderr lines),
// and a "soak" line sums the run up. A watchdog thread ends the program with status 5
// when a frame does not come back within a minute of wall time.
class SoakRun {
 public:
  static constexpr int kViolationStatus = 5;

  SoakRun(World& world, Trace& trace, const SimOptions& opt);
  ~SoakRun();
  SoakRun(const SoakRun&) = delete;
  SoakRun& operator=(const SoakRun&) = delete;

  void BeforeStep();
  void AfterStep();
  // Writes the summary; the exit status the run asks for (0, or kViolationStatus).
  int Finish();
  ScreenPlayer& player() { return *player_; }

 private:
  void Watchdog();

  World& world_;
  Trace& trace_;
  std::unique_ptr<ScreenPlayer> player_;
  SoakCheck check_;
  double nextSample_ = 0;
  size_t warmUpRss_ = 0;
  // The live heap as each level started, first time and latest: creep shows level for level.
  std::map<std::string, std::pair<size_t, size_t>> heapAtStart_;
  std::chrono::steady_clock::time_point wallStart_;

  std::atomic<long> beats_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread watchdog_;
};

}  // namespace haunt
