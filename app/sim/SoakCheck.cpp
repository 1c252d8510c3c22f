/*
 * Keeps its own model of the run (level index, open level, time of the last result) and compares
 * it with what the game reports. Victory and Defeat only leave marks, which a later Frame or
 * "started" Report settles or finds overdue. These events carry no time of their own, so they are
 * stamped with the time of the latest Frame. Every broken rule goes through Breach, which counts
 * it even when there is no sink.
 */
#include "app/sim/SoakCheck.h"

#include <algorithm>

namespace haunt {

SoakCheck::SoakCheck(int levelCount, int startIndex, Sink sink, Limits limits)
    : levels_(std::max(1, levelCount)), index_(startIndex), sink_(std::move(sink)), limits_(limits) {}

void SoakCheck::Breach(const char* invariant, std::string message) {
  ++violations_;
  if (sink_) sink_({invariant, std::move(message)});
}

void SoakCheck::Victory() {
  ++victories_;
  ++pendingVictories_;
  resultAt_ = now_;
}

void SoakCheck::Defeat() {
  ++defeats_;
  resultAt_ = now_;
}

void SoakCheck::Report(const std::string& report, const std::string& level, bool completed) {
  if (report == "started") {
    ++started_;
    ++perLevel_[level];
    // A victory still pending here means no Frame has seen the index move since it happened.
    if (pendingVictories_ > 0)
      Breach("level-index",
             "a victory left the level index at " + std::to_string(index_) + " (level " + level + " starts)");
    pendingVictories_ = 0;
    // The index counts from zero and level names from one: index 4 expects level "5".
    if (level != std::to_string(index_ + 1))
      Breach("level-index",
             "level " + level + " started while the stored index names level " + std::to_string(index_ + 1));
    open_ = level;
    resultAt_.reset();
    resultStalled_ = false;
  } else if (report == "finished") {
    if (!open_)
      Breach("reports", "level " + level + " finished (completed " + (completed ? "true" : "false") +
                            ") with no level started");
    else if (*open_ != level)
      Breach("reports", "level " + level + " finished while level " + *open_ + " was started");
    // Cleared even after a mismatch, so one wrong report does not cause a second breach at the
    // next finish.
    open_.reset();
  }
}

void SoakCheck::Frame(int storedIndex, double realTime, double gameTime) {
  now_ = realTime;
  if (storedIndex != index_) {
    // Wraps after the last level: with 10 levels, index 9 leads to 0. The constructor keeps
    // levels_ at 1 or more, so the modulo never divides by zero.
    const int next = (index_ + 1) % levels_;
    if (pendingVictories_ == 0)
      Breach("level-index", "the level index went from " + std::to_string(index_) + " to " +
                                std::to_string(storedIndex) + " with no victory");
    else if (storedIndex != next)
      Breach("level-index", "a victory moved the level index from " + std::to_string(index_) + " to " +
                                std::to_string(storedIndex) + ", not " + std::to_string(next));
    pendingVictories_ = std::max(0, pendingVictories_ - 1);
    // The new index is adopted even when it was a breach, so one bad jump is reported once and not
    // on every later frame.
    index_ = storedIndex;
  }

  const bool first = lastReal_ < 0;
  if (!first && !(realTime > lastReal_))
    Breach("hang", "real time stood at " + std::to_string(realTime) + " s for a frame");
  lastReal_ = realTime;
  if (first || gameTime != lastGame_) {
    lastGame_ = gameTime;
    gameMovedAt_ = realTime;
    // Game time that moves again re-arms the check, so each separate stall gives one breach.
    gameStalled_ = false;
  } else if (!gameStalled_ && realTime - gameMovedAt_ > limits_.gameTimeStall) {
    gameStalled_ = true;
    Breach("hang", "game time stood at " + std::to_string(gameTime) + " s for " +
                       std::to_string(int(limits_.gameTimeStall)) + " s of real time");
  }
  if (resultAt_ && !resultStalled_ && realTime - *resultAt_ > limits_.resultToStart) {
    resultStalled_ = true;
    Breach("hang",
           "no level started in the " + std::to_string(int(limits_.resultToStart)) + " s after the result");
  }
}

void SoakCheck::Heap(double realTime, size_t bytes) {
  lastHeap_ = bytes;
  peakHeap_ = std::max(peakHeap_, bytes);
  if (realTime <= limits_.warmUp) {
    warmUpPeak_ = std::max(warmUpPeak_, bytes);
    return;
  }
  // The larger allowance wins. With the default limits, a warm-up peak of 40 MiB gives a bound of
  // 40 + 64 = 104 MiB, and a peak of 100 MiB gives 200 MiB.
  const size_t bound =
      warmUpPeak_ + std::max(limits_.heapSlack, size_t(double(warmUpPeak_) * limits_.heapFactor));
  if (!heapBreached_ && bytes > bound) {
    heapBreached_ = true;
    Breach("memory", "the live heap grew to " + std::to_string(bytes >> 10) +
                         " KiB after a warm-up peak of " + std::to_string(warmUpPeak_ >> 10) +
                         " KiB (bound " + std::to_string(bound >> 10) + " KiB)");
  }
}

void SoakCheck::LevelObjects(double realTime, const std::string& level, size_t count) {
  if (realTime <= limits_.warmUp) return;
  // try_emplace keeps the first count seen for the level. If that was 500, a later start with 532
  // objects passes and 533 is a breach.
  const size_t first = objectsAtStart_.try_emplace(level, count).first->second;
  if (!objectsBreached_ && count > first + limits_.objectSlack) {
    objectsBreached_ = true;
    Breach("objects", "level " + level + " started with " + std::to_string(count) + " live objects, " +
                          std::to_string(first) + " after the warm-up");
  }
}

}  // namespace haunt
