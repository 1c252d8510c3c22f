/*
 * Keeps the playing position in the preference store and turns it into a template path, correcting
 * an unusable index on the way. Level names are read from the template files on demand, and both
 * the lookup by name and the duplicate check rely on them. The stepping and reset operations
 * change the store first and reload the scene afterwards, so the new scene sees the new values.
 */
#include "game/level/LevelsList.h"

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/assets/DataPath.h"
#include "engine/assets/SceneManager.h"
#include "engine/storage/Prefs.h"

namespace haunt {

HAUNT_REGISTER(LevelsList) {
  t.Field("levels", &LevelsList::levels);
  t.Field("titles", &LevelsList::titles);
  t.Method("ResetProgress", &LevelsList::ResetProgress).Exposed("Levels");
  t.Method("NextLevel", &LevelsList::NextLevel).Exposed("Levels");
  t.Method("PreviousLevel", &LevelsList::PreviousLevel).Exposed("Levels");
}

int LevelsList::currentLevelIndex() const {
  return Prefs::Store().GetInt(kIndexKey, 0);
}

void LevelsList::SetCurrentLevelIndex(int value) {
  const int v = std::max(0, value);
  // With three levels, 2 is stored as it is, while 3 and -1 both become 0. An empty list also
  // stores 0.
  Prefs::Store().SetInt(kIndexKey, size_t(v) < levels.size() ? v : 0);
}

std::string LevelsList::currentLevel() {
  if (levels.empty()) return {};
  // A negative stored index (written by something else) is as unusable as one past the end.
  const int stored = currentLevelIndex();
  // A plain read can therefore write to the store: the bad index is replaced, not just ignored.
  if (stored < 0 || size_t(stored) >= levels.size()) SetCurrentLevelIndex(0);
  const int index = currentLevelIndex();
  return index >= 0 && size_t(index) < levels.size() ? levels[size_t(index)] : std::string();
}

std::string LevelsList::LevelName(size_t index) const {
  if (index >= levels.size() || levels[index].empty()) return {};
  const std::string& path = levels[index];
  World& world = World::Current();
  nlohmann::json doc;
  if (!data_path::IsValid(path) || data_path::ReadJson(data_path::FileOf(world.options().dataRoot, path), doc,
                                                       world.log()) != data_path::ReadResult::Ok)
    return path;  // unreadable: the path is the best name it has
  const nlohmann::json* root = &doc;
  // A file may wrap its root in a one-element "objects" array. With several objects there is no
  // single root, and the document's own "name" is tried instead.
  if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array() && doc["objects"].size() == 1)
    root = &doc["objects"][0];
  if (root->is_object() && root->contains("name") && (*root)["name"].is_string())
    return (*root)["name"].get<std::string>();
  // A readable template without a text name gets this default, so two such templates count as
  // duplicates in CheckAsserts.
  return "GameObject";
}

void LevelsList::SetCurrentLevel(const std::string& levelName) {
  for (size_t i = 0; i < levels.size(); ++i)
    if (!levels[i].empty() && LevelName(i) == levelName) {
      SetCurrentLevelIndex(int(i));
      return;
    }
  SetCurrentLevelIndex(0);
}

bool LevelsList::CheckAsserts() const {
  Logger& log = World::Current().log();
  const std::string name = StaticType().name();
  if (levels.empty()) log.Error("Не указан ни один уровень в " + name);
  bool emptyEntry = false;
  for (const std::string& l : levels) emptyEntry |= l.empty();
  if (emptyEntry) log.Error("Не указан один из уровней в " + name);
  std::unordered_set<std::string> seen;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i].empty()) continue;
    // Compares root names, not paths: two different files with the same name are reported, since
    // SetCurrentLevel could only reach the first.
    if (!seen.insert(LevelName(i)).second) {
      log.Error("Повторяющиеся уровни в " + name);
      break;
    }
  }
  return true;
}

void LevelsList::ReloadActiveScene() {
  World& world = World::Current();
  auto& scenes = world.GetSystem<SceneManager>();
  if (Scene* active = scenes.activeScene()) scenes.LoadScene(active->name(), LoadSceneMode::Single);
}

void LevelsList::ResetAllProgress() {
  // Clears the whole store, so the completed count and the tutorial's done flag go along with the
  // level index.
  Prefs::Store().DeleteAll();
  ReloadActiveScene();
}

void LevelsList::ResetProgress() {
  ResetAllProgress();
}

void LevelsList::NextLevel() {
  SetCurrentLevelIndex(currentLevelIndex() + 1);
  ReloadActiveScene();
}

void LevelsList::PreviousLevel() {
  // From level 0 the step gives -1, which is stored as 0: going back stops at the first level and
  // doesn't wrap to the last.
  SetCurrentLevelIndex(currentLevelIndex() - 1);
  ReloadActiveScene();
}

}  // namespace haunt
