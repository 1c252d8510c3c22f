/*
 * Plays a single level without a window and reports how it ended. PlayLevel picks the level, runs
 * the setup, boots the scene and then steps the world until a result event or the time limit. The
 * event handler and the loop share the outcome and a flag, so the handler has to be removed before
 * they go out of scope.
 */
#include "app/sim/LevelRun.h"

#include <algorithm>

#include "app/common/Boot.h"
#include "app/sim/ScreenPlayer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/level/LevelsList.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/townsfolk/EndGameGhostMode.h"

namespace haunt {

LevelOutcome PlayLevel(const SimOptions& opt, const std::string& scene, int index, uint64_t seed,
                       double limit, const std::function<bool(World&, std::string&)>& setup,
                       const std::function<std::unique_ptr<ScreenPlayer>(World&)>& player,
                       const std::function<void(World&)>& afterStep) {
  WorldOptions wo;
  wo.seed = seed;
  wo.dataRoot = opt.dataRoot;
  wo.prefsPath = ":memory:";
  World world(wo);
  // StartAtLevel counts from one, while index counts from zero.
  StartAtLevel(world, index + 1);
  LevelOutcome o;
  std::string error;
  if ((setup && !setup(world, error)) || !BootScene(world, scene, error)) {
    o.result = "broken: " + error;
    return o;
  }
  std::unique_ptr<ScreenPlayer> at = player ? player(world) : nullptr;
  Input& input = world.GetSystem<Input>();
  bool ended = false;
  // Only the first result counts: whatever follows it belongs to the result screen.
  GlobalEventsSystem::OnAnyInvoked().Add(&o, [&](GlobalEventType type) {
    if (ended || (type != GlobalEventType::Victory && type != GlobalEventType::Defeat)) return;
    o.result = type == GlobalEventType::Victory ? "victory" : "defeat";
    ended = true;
    o.seconds = world.time().time;
  });
  // The player acts before the step, so its input is there for that frame. The limit is tested
  // between steps, so the last one may run slightly past it.
  while (!ended && world.time().time < limit) {
    if (at) at->Frame(input, world.time().unscaledTime);
    world.Step(opt.dt);
    if (afterStep) afterStep(world);
    if (EndGameGhostMode* mode = EndGameGhostMode::Instance()) o.of = std::max(o.of, mode->citizensCount());
  }
  // The total is the highest count seen during play: a peak of 5 with 2 left gives 3 out. A
  // negative count is taken as 0.
  if (EndGameGhostMode* mode = EndGameGhostMode::Instance())
    o.out = o.of - std::max(0, mode->citizensCount());
  if (!ended) o.seconds = world.time().time;
  GlobalEventsSystem::OnAnyInvoked().Remove(&o);
  at.reset();  // while its world still runs
  return o;
}

// Returns a copy, because the world made to load the list ends with this function.
std::vector<std::string> ListedLevels(const std::string& dataRoot) {
  WorldOptions wo;
  wo.dataRoot = dataRoot;
  World world(wo);
  LevelsList* list = LevelsList::Instance();
  return list ? list->levels : std::vector<std::string>{};
}

}  // namespace haunt
