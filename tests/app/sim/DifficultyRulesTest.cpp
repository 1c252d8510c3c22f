/*
 * Runs BrokenDifficultyRules over a table of five levels and checks the messages it returns. Curve
 * supplies a table that passes, and each failing case spoils a fresh copy in one way. A change to
 * Curve therefore touches every test here.
 */
#include "app/sim/DifficultyRules.h"

#include <gtest/gtest.h>

namespace haunt {
namespace {

// The start-in-sight flag and the idle result keep the defaults of DifficultyRow, which must count
// as passing.
DifficultyRow Row(const std::string& level, double bot, std::optional<double> median, double random,
                  std::string threat = "defeat") {
  DifficultyRow r;
  r.level = level;
  r.botWinRate = bot;
  r.botMedianS = median;
  r.randomWinRate = random;
  r.threat = threat;
  return r;
}

// A sequence that keeps every rule, with the dips the rules allow.
std::vector<DifficultyRow> Curve() {
  // The median may dip from 16 to 14 s and from 30 to 26 s, but 25 s after 30 fails below. The
  // random player may rise from 0 to 0.2, but not to 0.4.
  return {Row("1", 1.0, 8.0, 1.0, "none"), Row("2", 1.0, 16.0, 0.4, "none"), Row("3", 0.8, 14.0, 0.6),
          Row("4", 1.0, 30.0, 0.0), Row("5", 1.0, 26.0, 0.2)};
}

TEST(DifficultyRules, AGoodCurveBreaksNothing) {
  EXPECT_TRUE(BrokenDifficultyRules(Curve()).empty());
}

TEST(DifficultyRules, EachBrokenRuleIsNamedWithItsLevel) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<DifficultyRow>&);
    const char* says;
  };
  const Case cases[] = {
      {"start in sight", [](auto& r) { r[1].startSeen = true; },
       "level 2: a citizen sees the ghost's start point"},
      {"idle wins", [](auto& r) { r[0].idle = "victory"; }, "level 1: doing nothing wins it"},
      {"threat survives", [](auto& r) { r[2].threat = "none"; },
       "level 3: walking into the threat does not lose it (none)"},
      {"bot too weak", [](auto& r) { r[3].botWinRate = 0.6; }, "level 4: the bot wins only 60 %"},
      {"no bot win", [](auto& r) { r[3].botMedianS.reset(), r[3].botWinRate = 0; },
       "level 4: the bot wins only 0 %"},
      {"median falls", [](auto& r) { r[4].botMedianS = 25.0; },
       "level 5: the bot's median time 25.0 s falls"},
      {"random rises", [](auto& r) { r[4].randomWinRate = 0.4; }, "level 5: the random player wins 40 %"},
      {"random flat",
       [](auto& r) {
         // Equal rates never rise from one level to the next, so only the comparison of last with
         // first can fail.
         for (auto& x : r) x.randomWinRate = 0.4;
       },
       "the random player wins the last level as often as the first"},
  };
  for (const Case& c : cases) {
    auto rows = Curve();
    c.spoil(rows);
    const auto broken = BrokenDifficultyRules(rows);
    // One fault must give one message: a level without a median, for instance, must not also be
    // reported as a fall in time.
    ASSERT_EQ(broken.size(), 1u) << c.what << ": " << (broken.empty() ? "" : broken[0]);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(broken[0].rfind(c.says, 0), 0u) << c.what << ": " << broken[0];
  }
}

TEST(DifficultyRules, TheFirstTwoLevelsNeedNoThreat) {
  auto rows = Curve();
  rows[0].threat = rows[1].threat = "victory";
  EXPECT_TRUE(BrokenDifficultyRules(rows).empty());
}

}  // namespace
}  // namespace haunt
