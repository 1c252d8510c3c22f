#pragma once
#include <optional>
#include <string>
#include <vector>

namespace haunt {

// What the difficulty run measured of one level.
struct DifficultyRow {
  std::string level;  // one-based number, as text
  double botWinRate = 0;
  std::optional<double> botMedianS;  // median time of the bot's wins; none without a win
  double randomWinRate = 0;
  std::string idle = "none";    // what doing nothing for 120 s gave: none, victory, defeat
  std::string threat = "none";  // what walking into the nearest hunter gave (none: no hunter)
  bool startSeen = false;       // a citizen sees the ghost's start point as the level begins
};

// The rules every shipped level keeps, each broken one as a sentence naming the level. The curve
// rules allow a small dip: a median may fall to 85 % of the highest one before it, a random win
// rate may stand one run in five above the lowest one before it.
std::vector<std::string> BrokenDifficultyRules(const std::vector<DifficultyRow>& rows);

}  // namespace haunt
