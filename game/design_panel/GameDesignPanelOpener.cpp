/*
 * Open looks the panel up at each call instead of keeping a pointer, and logs a warning under this
 * component's name when there is none.
 */
#include "game/design_panel/GameDesignPanelOpener.h"

#include "engine/core/World.h"
#include "game/design_panel/GameDesignPanel.h"

namespace haunt {

HAUNT_REGISTER(GameDesignPanelOpener) {
  t.Method("Open", &GameDesignPanelOpener::Open);
}

void GameDesignPanelOpener::Open() {
  if (auto* panel = GameDesignPanel::Instance())
    panel->ShowPanel();
  else
    world().log().Warning(name() + ": no GameDesignPanel is running; add one to the scene");
}

}  // namespace haunt
