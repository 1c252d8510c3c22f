/*
 * Replays small scripted games against the soak checker and compares the names of the broken
 * invariants with the expected ones. Played turns words into checker calls, carrying the clocks,
 * the stored level index and the last result from one word to the next. The heap and object tests
 * skip the script and call the checker with explicit times and amounts. Both show that growth is
 * judged only after a warm-up and is reported once.
 */
#include "app/sim/SoakCheck.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace haunt {
namespace {

// Feeds a checker a run written as words: V victory, D defeat, S<n> / F<n> a started / finished
// report of level n (F reports completed after V), I<n> a frame that stores index n, T<s> / P<s>
// s seconds of frames with game time running / standing, R a frame whose real time does not move.
struct Played {
  // Declared before check so that it exists by the time the checker can call back into it.
  std::vector<std::string> breaches;
  SoakCheck check;
  double real = 0, game = 0;
  int index;
  bool won = false;

  Played(int levels, int start)
      : check(levels, start, [this](const SoakCheck::Violation& v) { breaches.push_back(v.invariant); }),
        index(start) {}

  // Both clocks only add up, and the checker gets running totals, not steps. The index goes with
  // every frame, so a change reaches the checker at the next frame and not before.
  void Frame(double realStep, double gameStep) {
    real += realStep;
    game += gameStep;
    check.Frame(index, real, game);
  }
  void Play(const std::string& words) {
    std::istringstream in(words);
    for (std::string w; in >> w;) {
      const char op = w[0];
      const std::string arg = w.substr(1);
      if (op == 'V') check.Victory(), won = true;
      if (op == 'D') check.Defeat(), won = false;
      if (op == 'S') check.Report("started", arg, false);
      if (op == 'F') check.Report("finished", arg, won);
      // The index is set first, so the frame that follows already carries the new value.
      if (op == 'I') index = std::stoi(arg), Frame(1.0 / 60, 1.0 / 60);
      if (op == 'T' || op == 'P')
        for (int i = 0; i < std::stoi(arg); ++i) Frame(1, op == 'T' ? 1 : 0);
      if (op == 'R') Frame(0, 0);
    }
  }
};

TEST(SoakCheck, EachInvariantHoldsOnFairPlayAndBreaksOnItsFault) {
  struct Case {
    const char* what;
    int levels, start;
    const char* run;
    std::vector<std::string> breaches;
  };
  // Reports count levels from 1 and the index from 0, so S1 belongs to index 0. In the first case
  // the loss leaves the index at 0 and the win moves it to 1, hence S2; in the second, index 3 of
  // 4 wraps to 0. The extra 100 seconds in two of the hang cases check that a lasting hang is
  // reported once.
  const std::vector<Case> cases = {
      {"a loss replays the level, a win steps it", 2, 0, "S1 T5 D F1 I0 T3 S1 T5 V F1 I1 T3 S2 T1", {}},
      {"the win after the last level wraps to the first", 4, 3, "S4 V F4 I0 T3 S1", {}},
      {"a defeat that steps the index", 4, 0, "S1 D F1 I1", {"level-index"}},
      {"a victory that skips a level", 4, 0, "S1 V F1 I2", {"level-index"}},
      {"a victory that leaves the index", 4, 0, "S1 V F1 I0 T3 S1", {"level-index"}},
      {"a start of a level the index does not name", 4, 0, "S3", {"level-index"}},
      {"a second result in one level", 4, 0, "S1 D F1 D F1", {"reports"}},
      {"a finished report of another level", 4, 0, "S1 D F2", {"reports"}},
      {"a result with no next start", 4, 0, "S1 D F1 T61 T100", {"hang"}},
      {"game time standing for a minute", 4, 0, "S1 P61 P100", {"hang"}},
      {"a frame that does not move real time", 4, 0, "S1 T1 R", {"hang"}},
  };
  for (const Case& c : cases) {
    Played run(c.levels, c.start);
    run.Play(c.run);
    EXPECT_EQ(run.breaches, c.breaches) << c.what;
    // The checker's own count must agree with the number of callbacks.
    EXPECT_EQ(run.check.violations(), long(c.breaches.size())) << c.what;
  }
}

TEST(SoakCheck, TheHeapIsHeldToItsWarmUpPeakPlusTheSlackOnceWarm) {
  Played run(1, 0);
  const size_t MiB = 1 << 20;
  run.check.Heap(10, 30 * MiB);
  run.check.Heap(100, 40 * MiB);  // still warming up: the peak rises
  run.check.Heap(130, 100 * MiB);
  EXPECT_TRUE(run.breaches.empty()) << "within 64 MiB of the 40 MiB peak";
  // The limit is the warm-up peak of 40 MiB plus 64, that is 104: the 100 seen before passes and
  // 105 breaks it. The later 200 raises the overall peak but brings no second report, and the
  // warm-up peak stays at 40.
  run.check.Heap(140, 105 * MiB);
  run.check.Heap(150, 200 * MiB);
  EXPECT_EQ(run.breaches, std::vector<std::string>{"memory"}) << "reported once";
  EXPECT_EQ(run.check.warmUpHeap(), 40 * MiB);
  EXPECT_EQ(run.check.peakHeap(), 200 * MiB);
}

TEST(SoakCheck, ALevelStartsWithNoMoreObjectsThanAfterTheWarmUp) {
  Played run(2, 0);
  run.check.LevelObjects(10, "1", 100);  // warming up: not the baseline
  // The first count after the warm-up becomes the level's baseline, here 300 for level 1 and 400
  // for level 2. Had the 100 from second 10 been kept, this call would already be a breach.
  run.check.LevelObjects(130, "1", 300);
  run.check.LevelObjects(140, "2", 400);
  run.check.LevelObjects(150, "1", 332);
  run.check.LevelObjects(160, "2", 380);
  EXPECT_TRUE(run.breaches.empty()) << "within the slack, each level against its own count";
  // The slack is 32 objects: 332 passed against 300 and 333 does not. Level 2's 380 was fine
  // because its own baseline is 400.
  run.check.LevelObjects(170, "1", 333);
  run.check.LevelObjects(180, "1", 900);
  EXPECT_EQ(run.breaches, std::vector<std::string>{"objects"}) << "reported once";
}

}  // namespace
}  // namespace haunt
