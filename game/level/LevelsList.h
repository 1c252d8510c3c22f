#pragma once
#include <string>
#include <vector>

#include "game/framework/StaticSettingsAsset.h"

namespace haunt {

// The levels in playing order, as template paths ("levels/Level1"), and the stored index of the
// one to play next. The index is never cached: every read and write goes to the preference store.
class LevelsList : public StaticSettingsAsset<LevelsList> {
  HAUNT_TYPE(LevelsList, StaticSettingsAsset<LevelsList>)
 public:
  static constexpr const char* kIndexKey = "CurrentLevelIndex";

  std::vector<std::string> levels;  // an empty entry is a level without a template
  // The levels' display names ("The Gallery"), by the same index; a level without one has none.
  std::vector<std::string> titles;

  int currentLevelIndex() const;
  // Stores max(0, value) when that is inside the list, else 0 (so stepping past the end wraps).
  void SetCurrentLevelIndex(int value);
  // The template path at the current index (an index past the end is reset to 0 first);
  // empty when the list is empty or the entry has no template.
  std::string currentLevel();
  // The name of the template's root object; empty for an empty entry.
  std::string LevelName(size_t index) const;
  // The display name of the level at `index`; empty when the list gives it none.
  std::string Title(size_t index) const { return index < titles.size() ? titles[index] : std::string(); }

  void SetCurrentLevel(const std::string& levelName);
  bool CheckAsserts() const;

  // Designer operations.
  void ResetProgress();
  void NextLevel();
  void PreviousLevel();

  // Reloads the active scene as the only one (the level loop's reload).
  static void ReloadActiveScene();
  // Deletes every stored key, then reloads the active scene.
  static void ResetAllProgress();
};

}  // namespace haunt
