#pragma once
#include <string>
#include <vector>

#include "game/framework/StaticSettingsAsset.h"

namespace haunt {

// The player's shell around the levels: which scenes it moves between, the levels' display names
// (in level-list order).
class ShellSettings : public StaticSettingsAsset<ShellSettings> {
  HAUNT_TYPE(ShellSettings, StaticSettingsAsset<ShellSettings>)
 public:
  std::string titleScene = "Title";
  std::string gameScene = "Game";
  std::vector<std::string> levelNames;  // used where the level list gives a level no title

  // "The Gallery": the level list's title, else levelNames; empty when neither names the level.
  static std::string LevelDisplayName(int index);
  // "Level 3 — The Gallery", or "Level 3" without a name.
  static std::string LevelTitle(int index);
};

}  // namespace haunt
