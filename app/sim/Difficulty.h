#pragma once
#include <ostream>

#include "app/sim/SimOptions.h"

namespace haunt {

// haunt-sim --difficulty: every level of the level list played from its start in fresh worlds by
// the bot (--runs seeds), by the random player (as many seeds) and by no one for 120 s, and once
// by a player who walks into the nearest hunter; one "difficulty" line per level, then a "rule"
// line for each rule a level breaks (see DifficultyRules). Returns 0 when every rule holds, 1 when
// one breaks, 3 when the data cannot be used.
int MeasureDifficulty(const SimOptions& opt, std::ostream& out);

}  // namespace haunt
