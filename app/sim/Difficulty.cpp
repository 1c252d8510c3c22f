/*
 * Measures how hard each level is by playing it with different players: the competent bot and a
 * random one over the same seeds, then once with nobody at the screen and once with the bot that
 * walks into the threat. Each level fills a row, which is written at once as a JSON line. After
 * the last level all rows go to the rules together, and the rules they break decide the exit code.
 * Messages meant for people go to stderr, so the output stream carries JSON lines only.
 */
#include "app/sim/Difficulty.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/common/Boot.h"
#include "app/sim/BotPlayer.h"
#include "app/sim/DifficultyRules.h"
#include "app/sim/LevelRun.h"
#include "app/sim/RandomPlayer.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NavAgent.h"

namespace haunt {

namespace {

constexpr double kPlayLimit = 180;   // seconds of game time a player gets for a level
constexpr double kIdleLimit = 120;   // how long no one touches the screen
constexpr double kThreatLimit = 60;  // how long the walk into the threat may take to lose

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty, as n / 2 -
// 1 would wrap around. {30, 10, 20} gives 20, and {10, 20, 30, 60} gives (20 + 30) / 2 = 25.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Whether a citizen's eyes reach the ghost where it stands, as the citizen's own line of sight tests it.
bool CitizenSeesGhost(World& world) {
  PlayerInstance* ghost = PlayerInstance::Instance();
  if (!ghost) return false;
  const glm::vec3 at = ghost->transform().position();
  PhysicsWorld& physics = world.GetSystem<PhysicsWorld>();
  const int citizen = physics.NameToLayer("Citizen");
  for (NavAgent* c : world.FindObjectsOfType<NavAgent>()) {
    // Agents on other layers are passed over, so only citizens count.
    if (c->gameObject().layer() != citizen) continue;
    for (LineOfSee* eyes : c->gameObject().GetComponentsInChildren<LineOfSee>()) {
      const glm::vec3 from = eyes->transform().position();
      // The distance is tested first and spares the cast for eyes that are too far away. A hit on
      // the line means something blocks the view; one pair of eyes with a clear line is enough.
      if (glm::distance(from, at) <= eyes->distanceEnter && !physics.Linecast(from, at, eyes->_layerMask))
        return true;
    }
  }
  return false;
}

}  // namespace

int MeasureDifficulty(const SimOptions& opt, std::ostream& out) {
  std::string scene = opt.scene, error;
  if (scene.empty() && !FirstScene(opt.dataRoot, scene, error)) {
    std::cerr << "haunt-sim: " << error << "\n";
    return 3;
  }
  const std::vector<std::string> levels = ListedLevels(opt.dataRoot);
  if (levels.empty()) {
    std::cerr << "haunt-sim: the level list (Settings/LevelsList) names no level\n";
    return 3;
  }
  const auto wallStart = std::chrono::steady_clock::now();
  std::vector<DifficultyRow> rows;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int index = int(i);
    DifficultyRow row;
    row.level = std::to_string(i + 1);
    std::vector<double> wins;
    int randomWins = 0;
    for (int r = 0; r < opt.runs; ++r) {
      // Seeds run from 1 to opt.runs for both players and on every level, so the rates compare
      // like with like and a repeated measurement uses the same seeds. opt.seed plays no part in
      // choosing them.
      const uint64_t seed = uint64_t(r) + 1;
      const LevelOutcome bot = PlayLevel(opt, scene, index, seed, kPlayLimit, {}, [seed](World& w) {
        return std::unique_ptr<ScreenPlayer>(std::make_unique<BotPlayer>(w, seed));
      });
      if (bot.result == "victory") wins.push_back(bot.seconds);
      const LevelOutcome random = PlayLevel(opt, scene, index, seed, kPlayLimit, {}, [seed](World&) {
        return std::unique_ptr<ScreenPlayer>(std::make_unique<RandomPlayer>(seed));
      });
      randomWins += random.result == "victory";
    }
    row.botWinRate = double(wins.size()) / opt.runs;
    // Only won runs have a time in the list. With 4 runs and wins at 40 s and 60 s the rate is 0.5
    // and the median 50 s; with no win the median stays unset and is written as null.
    if (!wins.empty()) row.botMedianS = Median(wins);
    row.randomWinRate = double(randomWins) / opt.runs;
    // Makes the look happen once, on the first frame that has both a ghost and agents. Nobody
    // touches the screen in this run, so the ghost has not been steered away from its start.
    bool looked = false;
    const LevelOutcome idle = PlayLevel(opt, scene, index, 1, kIdleLimit, {}, {}, [&](World& w) {
      // The first frame the level is up: who sees the ghost's start?
      if (!looked && PlayerInstance::Exists() && !w.FindObjectsOfType<NavAgent>().empty()) {
        looked = true;
        row.startSeen = CitizenSeesGhost(w);
      }
    });
    // Any result other than a win or a loss, such as a level still undecided at the limit, becomes
    // "none".
    row.idle = idle.result == "victory" || idle.result == "defeat" ? idle.result : "none";
    const LevelOutcome threat = PlayLevel(opt, scene, index, 1, kThreatLimit, {}, [](World& w) {
      return std::unique_ptr<ScreenPlayer>(std::make_unique<BotPlayer>(w, 1, BotPlayer::Kind::Threat));
    });
    row.threat = threat.result == "victory" || threat.result == "defeat" ? threat.result : "none";
    // The median is rounded to tenths for the output only, 47.26 becoming 47.3; the row kept for
    // the rules holds the full value. The ordered type writes the keys in the order given here.
    nlohmann::ordered_json line = {
        {"type", "difficulty"},
        {"level", row.level},
        {"bot_win_rate", row.botWinRate},
        {"bot_median_s", row.botMedianS ? nlohmann::ordered_json(std::round(*row.botMedianS * 10) / 10)
                                        : nlohmann::ordered_json(nullptr)},
        {"random_win_rate", row.randomWinRate},
        {"idle", row.idle},
        {"threat", row.threat},
        {"start_seen", row.startSeen},
        {"runs", opt.runs}};
    // Flushed after each level, so results can be read while later levels are still being played.
    out << line.dump() << "\n" << std::flush;
    rows.push_back(row);
  }
  const std::vector<std::string> broken = BrokenDifficultyRules(rows);
  for (const std::string& b : broken)
    out << nlohmann::ordered_json{{"type", "rule"}, {"broken", b}}.dump() << "\n";
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  std::fprintf(stderr, "haunt-sim: difficulty: %zu levels, %d runs each, %zu rules broken, %.1f s wall\n",
               levels.size(), opt.runs, broken.size(), wall);
  return broken.empty() ? 0 : 1;
}

}  // namespace haunt
