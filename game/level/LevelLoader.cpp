#include "game/level/LevelLoader.h"

#include <algorithm>

#include "engine/assets/DataPath.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/level/LevelSession.h"
#include "game/level/LevelsList.h"
#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_REGISTER(LevelLoader) {
  t.Field("debugLevel", &LevelLoader::debugLevel).Exposed();
  t.Field("bakeNavMesh", &LevelLoader::bakeNavMesh);
  t.Field("levelsList", &LevelLoader::levelsList).NotSerialized();
  t.Method("LoadDebugLevel", &LevelLoader::LoadDebugLevel).Exposed();
  t.Method("ResetProgress", &LevelLoader::ResetProgress).Exposed();
}

namespace {
struct LoaderCallbacks {
  Event<> start, victory, defeat;
};
LoaderCallbacks& Callbacks() {
  return World::Current().Statics<LoaderCallbacks>();
}
}  // namespace

Event<>& LevelLoader::onLevelStart() {
  return Callbacks().start;
}
Event<>& LevelLoader::onVictory() {
  return Callbacks().victory;
}
Event<>& LevelLoader::onDefeat() {
  return Callbacks().defeat;
}

void LevelLoader::OnCreate() {
  LevelsList* list = LevelsList::Instance();
  if (!list) {
    world().log().Error("LevelLoader: no level list (Settings/LevelsList); add one to play levels");
    return;
  }
  levelsList = Ref<LevelsList>(list);
  // A replay builds the completed level the player chose; the stored index stays as it is.
  const std::string path =
      LevelSession::Replaying() ? list->levels[size_t(LevelSession::PlayedIndex())] : list->currentLevel();
  if (path.empty()) {
    // Nothing to play: said with the list's file, so start-up fails with it instead of an empty room.
    const std::string file = data_path::FileOf(world().options().dataRoot, "Settings/LevelsList");
    world().log().Error(file + ": /levels" +
                        (list->levels.empty() ? ": no level to play; name at least one level template"
                                              : "/" + std::to_string(list->currentLevelIndex()) +
                                                    ": an empty entry; name a level template"));
    return;
  }
  level_ = Ref<GameObject>(Instantiate(path));
  if (!level_) return;  // the broken template is already logged with its location
  if (bakeNavMesh) world().GetSystem<NavMeshSystem>().BakeFromScene();
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &LevelLoader::OnVictory);
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &LevelLoader::OnDefeat);
  subscribed_ = true;
  GlobalEventsSystem::Invoke(GlobalEventType::LevelStart);
  onLevelStart().Invoke();
}

void LevelLoader::OnDestroy() {
  if (!subscribed_ || !GlobalEventsSystem::Exists()) return;
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &LevelLoader::OnVictory);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &LevelLoader::OnDefeat);
}

// A level ends once: the citizen count raises Victory again for every leap after it reached zero,
// and each would step the stored index once more.
void LevelLoader::OnVictory() {
  if (ended_) return;
  ended_ = true;
  onVictory().Invoke();
  LevelSession::RecordVictory();
  if (LevelSession::Replaying()) return;
  if (LevelsList* list = LevelsList::Instance()) list->SetCurrentLevelIndex(list->currentLevelIndex() + 1);
}

void LevelLoader::OnDefeat() {
  if (ended_) return;
  ended_ = true;
  onDefeat().Invoke();
}

void LevelLoader::LoadDebugLevel() {
  LevelsList* list = LevelsList::Instance();
  if (!list || list->levels.empty()) {
    world().log().Warning(
        "LevelLoader.LoadDebugLevel: the level list is empty; add levels to Settings/LevelsList");
    return;
  }
  // The clamped number is written back to the field: with five levels, 9 becomes 5 and index 4 is
  // stored. The empty-list check above also keeps the clamp's upper bound from falling below 1.
  debugLevel = std::clamp<int32_t>(debugLevel, 1, int32_t(list->levels.size()));
  list->SetCurrentLevelIndex(debugLevel - 1);
  LevelsList::ReloadActiveScene();
}

void LevelLoader::ResetProgress() {
  LevelsList::ResetAllProgress();
}

}  // namespace haunt
