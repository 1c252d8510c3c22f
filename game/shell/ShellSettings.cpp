/*
 * Builds level names for display from two sources, the level list first and this asset's own names
 * second. Both functions are static and still give a result when neither source is loaded.
 */
#include "game/shell/ShellSettings.h"

#include "game/level/LevelsList.h"

namespace haunt {

HAUNT_REGISTER(ShellSettings) {
  t.Field("titleScene", &ShellSettings::titleScene);
  t.Field("gameScene", &ShellSettings::gameScene);
  t.Field("levelNames", &ShellSettings::levelNames);
}

std::string ShellSettings::LevelDisplayName(int index) {
  // The level list names its levels (the level tool writes both from one description).
  if (LevelsList* list = LevelsList::Instance(); list && index >= 0)
    if (std::string title = list->Title(size_t(index)); !title.empty()) return title;
  const ShellSettings* s = Instance();
  // No asset, a negative index or one past the end gives an empty name.
  if (!s || index < 0 || size_t(index) >= s->levelNames.size()) return {};
  return s->levelNames[size_t(index)];
}

std::string ShellSettings::LevelTitle(int index) {
  const std::string name = LevelDisplayName(index);
  // Indices count from zero, so index 2 reads "Level 3".
  const std::string number = "Level " + std::to_string(index + 1);
  return name.empty() ? number : number + " \u2014 " + name;
}

}  // namespace haunt
