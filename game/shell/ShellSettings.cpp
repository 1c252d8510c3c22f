#include "game/shell/ShellSettings.h"

namespace haunt {

HAUNT_REGISTER(ShellSettings) {
  t.Field("titleScene", &ShellSettings::titleScene);
  t.Field("gameScene", &ShellSettings::gameScene);
  t.Field("levelNames", &ShellSettings::levelNames);
}

std::string ShellSettings::LevelDisplayName(int index) {
  const ShellSettings* s = Instance();
  if (!s || index < 0 || size_t(index) >= s->levelNames.size()) return {};
  return s->levelNames[size_t(index)];
}

std::string ShellSettings::LevelTitle(int index) {
  const std::string name = LevelDisplayName(index);
  const std::string number = "Level " + std::to_string(index + 1);
  return name.empty() ? number : number + " \u2014 " + name;
}

}  // namespace haunt
