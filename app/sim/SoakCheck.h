#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace haunt {

// The invariants of an endless run, fed with what the game does as it goes:
// - the stored level index changes only by a victory, to the next level (wrapping after the
//   last), and a victory does step it;
// - every finished report closes an open started report of the same level, and a started
//   report names the stored level;
// - the heap stays flat: after the warm-up, live bytes stay within a generous bound of the
//   warm-up's peak, and a level starts with no more live objects than it did after the warm-up;
// - time keeps going: real time advances every frame, game time over any minute of it, and a
//   result is followed by the next level's start.
// Each breach goes to the sink once it is seen (memory once per run); the checker knows no world,
// so its rules are tested on made-up sequences.
class SoakCheck {
 public:
  struct Violation {
    std::string invariant;  // level-index, reports, memory, objects, hang
    std::string message;
  };
  using Sink = std::function<void(const Violation&)>;

  struct Limits {
    double warmUp = 120;           // seconds of real time before memory is held flat
    size_t heapSlack = 64u << 20;  // bytes over the warm-up peak allowed, at the least...
    double heapFactor = 1.0;       // ...or this fraction of the peak, whichever is more
    double gameTimeStall = 60;     // real seconds in which game time must move
    double resultToStart = 60;     // real seconds from a result to the next start
    size_t objectSlack = 32;       // live objects over a level's count after the warm-up
  };

  SoakCheck(int levelCount, int startIndex, Sink sink)
      : SoakCheck(levelCount, startIndex, std::move(sink), {}) {}
  SoakCheck(int levelCount, int startIndex, Sink sink, Limits limits);

  // What happened, in the order the game does it.
  void Victory();
  void Defeat();
  void Report(const std::string& report, const std::string& level, bool completed);
  // After every frame: the stored index, real (unscaled) and game time.
  void Frame(int storedIndex, double realTime, double gameTime);
  // A sample of the live heap, taken at real time `realTime`.
  void Heap(double realTime, size_t bytes);
  // The live objects as `level` starts.
  void LevelObjects(double realTime, const std::string& level, size_t count);

  long violations() const { return violations_; }
  long started() const { return started_; }
  long victories() const { return victories_; }
  long defeats() const { return defeats_; }
  size_t warmUpHeap() const { return warmUpPeak_; }
  size_t lastHeap() const { return lastHeap_; }
  size_t peakHeap() const { return peakHeap_; }
  // Started reports per level name.
  const std::map<std::string, long>& startsPerLevel() const { return perLevel_; }

 private:
  void Breach(const char* invariant, std::string message);

  int levels_;
  int index_;
  Sink sink_;
  Limits limits_;
  long violations_ = 0, started_ = 0, victories_ = 0, defeats_ = 0;
  int pendingVictories_ = 0;         // victories that have not stepped the index yet
  std::optional<std::string> open_;  // the level of the started report not yet finished
  std::optional<double> resultAt_;   // real time of the last result, until a start
  bool resultStalled_ = false;
  double lastReal_ = -1, lastGame_ = 0, gameMovedAt_ = 0;
  bool gameStalled_ = false;
  size_t warmUpPeak_ = 0, lastHeap_ = 0, peakHeap_ = 0;
  bool heapBreached_ = false;
  std::map<std::string, size_t> objectsAtStart_;  // each level's count, its first start after the warm-up
  bool objectsBreached_ = false;
  double now_ = 0;
  std::map<std::string, long> perLevel_;
};

}  // namespace haunt
