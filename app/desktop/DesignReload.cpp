/*
 * Turns a saved edit into a reloaded scene. Update polls the folder at a limited rate and hands
 * what changed to Apply, which checks the whole data root before it touches the running world.
 * Only after a check without problems are cached copies dropped and the active scene reloaded, in
 * that order, so that the reload reads the new files.
 */
#include "app/desktop/DesignReload.h"

#include "app/common/LoadErrorScreen.h"
#include "app/sim/DataCheck.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ModelLibrary.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelsList.h"

namespace haunt {

namespace {

constexpr double kLookEvery = 1.0;  // seconds of real time between looks at the folder

// `rel` without its extension: "levels/Level1.json" with ".json" gives "levels/Level1". Empty when
// the extension differs or is the whole name, which callers read as no match.
std::string Stem(const std::string& rel, const std::string& ext) {
  return rel.size() > ext.size() && rel.compare(rel.size() - ext.size(), ext.size(), ext) == 0
             ? rel.substr(0, rel.size() - ext.size())
             : std::string();
}

}  // namespace

DesignReload::DesignReload(World& world, std::string dataRoot)
    : world_(world), dataRoot_(std::move(dataRoot)), watch_(dataRoot_) {}

void DesignReload::Update(double now) {
  if (now < nextLook_) return;
  // Counted from now and not from the last due time, so a long stall is followed by one look and
  // not a burst of them.
  nextLook_ = now + kLookEvery;
  if (auto changed = watch_.Changed(); !changed.empty()) Apply(changed);
}

void DesignReload::Apply(const std::vector<std::string>& changed) {
  Logger& log = world_.log();
  const std::string what = dataRoot_ + "/" + changed.front() +
                           (changed.size() > 1 ? " and " + std::to_string(changed.size() - 1) + " more" : "");
  // Must come before the caches are touched: the early return below leaves the game on the data it
  // already holds.
  const std::vector<std::string> problems = CheckData(dataRoot_);
  if (!problems.empty()) {
    log.Warning("design: not reloaded: " + std::to_string(problems.size()) + " problem(s) after " + what +
                " changed");
    for (const auto& p : problems) log.Warning("design: " + p);
    ShowDataProblems(world_, problems);
    return;
  }
  // The data passes now, so a panel left from an earlier bad save goes.
  HideDataProblems(world_);
  for (const std::string& rel : changed) {
    if (std::string json = Stem(rel, ".json"); !json.empty()) {
      // The caches are keyed by path without extension. Other kinds of file have nothing to forget
      // here but still lead to the reload.
      world_.GetSystem<AssetDatabase>().Forget(json);
      SceneBuilder::ForgetTemplate(world_, json);
    } else if (std::string glb = Stem(rel, ".glb"); !glb.empty()) {
      world_.GetSystem<ModelLibrary>().Forget(glb);
    }
  }
  Scene* active = world_.activeScene();
  // With no active scene the caches are still dropped, but nothing is reloaded or logged.
  if (!active) return;
  // Copied before the reload, which may do away with the scene it is read from.
  const std::string scene = active->name();
  LevelsList::ReloadActiveScene();
  std::string level;
  // Only the gameplay scene builds a level (the title, say, is just itself).
  if (auto* list = LevelsList::Instance(); list && world_.FindObjectOfType<LevelLoader>())
    level = "level " + std::to_string(list->currentLevelIndex() + 1) + " in ";
  log.Info("design: reloaded " + level + "scene " + scene + " after " + what + " changed");
}

}  // namespace haunt
