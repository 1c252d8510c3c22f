#include "game/shell/GameShell.h"

#include "engine/core/World.h"
#include "game/framework/ScenesSettings.h"
#include "game/shell/ShellSettings.h"

namespace haunt {

ShellState& Shell() {
  return World::Current().Statics<ShellState>();
}

bool EnableShell(World& world, std::string& error) {
  // Settings assets load into the running world, which is `world` (one exists at a time).
  ScenesSettings* scenes = ScenesSettings::Instance();
  ShellSettings* shell = ShellSettings::Instance();
  if (!scenes || !shell) {
    error = "the shell needs " + (scenes ? ShellSettings::ResourcePath() : ScenesSettings::ResourcePath());
    return false;
  }
  // The cached settings asset is what the start point reads, so only this world boots the title.
  scenes->FirstScene.sceneName = shell->titleScene;
  world.Statics<ShellState>().enabled = true;
  return true;
}

}  // namespace haunt
