#pragma once
#include <string>

namespace haunt {

class World;

// The player programs boot through the title: start-up runs as always, but its first scene is the
// shell's title scene instead of the gameplay scene. Call before the first scene loads; false with
// `error` when the settings it needs are missing.
bool EnableShell(World& world, std::string& error);

// Shell state that outlives scene loads (one per world).
struct ShellState {
  bool enabled = false;
  bool openLevelSelect = false;  // the next title scene opens at the level select
};
ShellState& Shell();

}  // namespace haunt
