/*
 * Judges the measured levels in playing order and turns each failed test into a sentence. Some
 * tests look at one row alone; the curve tests compare a row with running extremes of the rows
 * before it, so the order of the rows matters. An empty list breaks nothing.
 */
#include "app/sim/DifficultyRules.h"

#include <algorithm>
#include <cstdio>

namespace haunt {

namespace {
constexpr double kBotWins = 0.8;
constexpr double kMedianDip = 0.85;
constexpr double kRandomRise = 0.2;

// Rounds to whole percent for the message, so 0.796 fails the 0.8 test yet reads "80 %".
std::string Percent(double v) {
  char b[16];
  std::snprintf(b, sizeof b, "%.0f %%", v * 100);
  return b;
}
}  // namespace

std::vector<std::string> BrokenDifficultyRules(const std::vector<DifficultyRow>& rows) {
  std::vector<std::string> broken;
  double highestMedian = 0, lowestRandom = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const DifficultyRow& r = rows[i];
    const std::string at = "level " + r.level + ": ";
    if (r.startSeen) broken.push_back(at + "a citizen sees the ghost's start point");
    if (r.idle == "victory") broken.push_back(at + "doing nothing wins it");
    // The index is zero-based, so the first two levels are exempt; from the third on, "none"
    // counts as broken too.
    if (i >= 2 && r.threat != "defeat")
      broken.push_back(at + "walking into the threat does not lose it (" + r.threat + ")");
    if (r.botWinRate < kBotWins) broken.push_back(at + "the bot wins only " + Percent(r.botWinRate));
    if (r.botMedianS) {
      char b[160];
      // With an earlier high of 40 s the limit is 34 s. The high starts at 0, so the first median
      // passes.
      if (*r.botMedianS < kMedianDip * highestMedian) {
        std::snprintf(b, sizeof b, "the bot's median time %.1f s falls below the %.1f s of a level before",
                      *r.botMedianS, highestMedian);
        broken.push_back(at + b);
      }
      highestMedian = std::max(highestMedian, *r.botMedianS);
    }
    // The 1e-9 keeps rounding from failing a rate that sits exactly on the limit, such as 0.3
    // after 0.1.
    if (i > 0 && r.randomWinRate > lowestRandom + kRandomRise + 1e-9)
      broken.push_back(at + "the random player wins " + Percent(r.randomWinRate) + ", more than the " +
                       Percent(lowestRandom) + " of a level before");
    lowestRandom = std::min(lowestRandom, r.randomWinRate);
  }
  if (rows.size() > 1 && rows.back().randomWinRate >= rows.front().randomWinRate &&
      rows.front().randomWinRate > 0)
    broken.push_back("the random player wins the last level as often as the first");
  return broken;
}

}  // namespace haunt
