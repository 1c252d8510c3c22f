/*
 * Plays the demo scripts without a window and reports how each level ended. PlayDemos reads the
 * level list through a short-lived world, then calls PlayLevel once per entry. PlayLevel boots its
 * own world, steps it until a victory, a defeat or the time limit, and returns an Outcome.
 * PlayDemos turns those into printed lines, totals and the exit status.
 */
#include "app/sim/DemoRun.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/common/Boot.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "game/level/LevelsList.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/townsfolk/EndGameGhostMode.h"

namespace haunt {

namespace {

// `of` is the highest citizen count seen and `out` is how many of those were gone at the end;
// `result` stays "unfinished" when time runs out.
struct Outcome {
  std::string result = "unfinished";
  double seconds = 0;
  int out = 0, of = 0;
};

Outcome PlayLevel(const SimOptions& opt, const std::string& scene, int index, const std::string& demo) {
  WorldOptions wo;
  wo.seed = opt.seed;
  wo.dataRoot = opt.dataRoot;
  wo.prefsPath = ":memory:";
  World world(wo);
  // StartAtLevel counts from 1 and subtracts one again, so index 0 must be passed as 1; passing 0
  // would leave the stored level alone.
  StartAtLevel(world, index + 1);
  Outcome o;
  std::string error;
  if (!PlayInputScript(world, demo, error) || !BootScene(world, scene, error)) {
    o.result = "broken: " + error;
    return o;
  }
  bool ended = false;
  GlobalEventsSystem::OnAnyInvoked().Add(&o, [&](GlobalEventType type) {
    // The first victory or defeat decides; later events in the same step can't overwrite it.
    if (ended) return;
    if (type == GlobalEventType::Victory) o.result = "victory";
    if (type == GlobalEventType::Defeat) o.result = "defeat";
    if (type == GlobalEventType::Victory || type == GlobalEventType::Defeat) {
      ended = true;
      o.seconds = world.time().time;
    }
  });
  constexpr double kLimit = 300;  // simulated seconds
  while (!ended && world.time().time < kLimit) {
    world.Step(opt.dt);
    // The count can fall during play, so the running maximum stands for the level's total.
    if (EndGameGhostMode* mode = EndGameGhostMode::Instance()) o.of = std::max(o.of, mode->citizensCount());
  }
  // With a peak of 12 and 3 left, 9 are out. A negative count is treated as none left.
  if (EndGameGhostMode* mode = EndGameGhostMode::Instance())
    o.out = o.of - std::max(0, mode->citizensCount());
  if (!ended) o.seconds = world.time().time;
  return o;
}

}  // namespace

int PlayDemos(const SimOptions& opt, std::ostream& out) {
  std::string scene = opt.scene, error;
  if (scene.empty() && !FirstScene(opt.dataRoot, scene, error)) {
    out << "haunt-sim: " << error << "\n";
    return 3;
  }
  std::vector<std::string> levels;
  {
    WorldOptions wo;
    wo.dataRoot = opt.dataRoot;
    World world(wo);
    // The names are copied out because this world ends with the block.
    if (LevelsList* list = LevelsList::Instance()) levels = list->levels;
  }
  if (levels.empty()) {
    out << "haunt-sim: the level list (Settings/LevelsList) names no level\n";
    return 3;
  }
  int won = 0;
  double simulated = 0;
  const auto start = std::chrono::steady_clock::now();
  for (size_t i = 0; i < levels.size(); ++i) {
    // Only the last path component names the demo: levels/a is played with demo/a.json.
    const std::string stem = std::filesystem::path(levels[i]).filename().string();
    const std::string demo = (std::filesystem::path(opt.dataRoot) / "demo" / (stem + ".json")).string();
    const Outcome o = PlayLevel(opt, scene, int(i), demo);
    simulated += o.seconds;
    won += o.result == "victory";
    char line[256];
    std::snprintf(line, sizeof line, "level %zu (%s): %s after %.1f s, %d of %d citizens out\n", i + 1,
                  stem.c_str(), o.result.c_str(), o.seconds, o.out, o.of);
    out << line;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char total[160];
  std::snprintf(total, sizeof total, "%d of %zu levels won, %.1f s of play simulated in %.2f s\n", won,
                levels.size(), simulated, wall);
  out << total;
  return won == int(levels.size()) ? 0 : 1;
}

}  // namespace haunt
