#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sim/SimOptions.h"

namespace haunt {

class ScreenPlayer;
class World;

// How one level went: "victory", "defeat", "unfinished" (the time ran out) or "broken: why".
struct LevelOutcome {
  std::string result = "unfinished";
  double seconds = 0;   // game time at the result, or when the time ran out
  int out = 0, of = 0;  // citizens out of the level, of how many
};

// Plays the zero-based level `index` in a fresh world (in-memory preferences, world seed `seed`)
// until its first result or `limit` seconds of game time. `setup` runs once the world is made,
// before the gameplay scene boots (it may queue a script; false with a reason breaks the run);
// `player`, when given, makes the one at the screen, who plays every frame; `afterStep` runs after
// every frame.
LevelOutcome PlayLevel(const SimOptions& opt, const std::string& scene, int index, uint64_t seed,
                       double limit, const std::function<bool(World&, std::string&)>& setup,
                       const std::function<std::unique_ptr<ScreenPlayer>(World&)>& player = {},
                       const std::function<void(World&)>& afterStep = {});

// The level list's template paths ("levels/Level1"), in playing order.
std::vector<std::string> ListedLevels(const std::string& dataRoot);

}  // namespace haunt
