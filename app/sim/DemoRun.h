#pragma once
#include <ostream>

#include "app/sim/SimOptions.h"

namespace haunt {

// Plays every level of the level list in order, each in a fresh world with its demo script
// (<data>/demo/<level file>.json), until it is won or lost; prints a line per level and a total.
// Returns 0 when every demo wins, 1 when one does not, 3 when the data cannot be used.
int PlayDemos(const SimOptions& opt, std::ostream& out);

}  // namespace haunt
