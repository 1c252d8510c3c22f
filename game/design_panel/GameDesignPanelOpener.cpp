/*
 * Opens the running design panel in two ways: once at start in design mode, and after a
 * multi-finger hold that a routine watches frame by frame. Both go through Open.
 */
#include "game/design_panel/GameDesignPanelOpener.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/design_panel/GameDesignPanel.h"

namespace haunt {

HAUNT_REGISTER(GameDesignPanelOpener) {
  t.Field("fingers", &GameDesignPanelOpener::fingers);
  t.Field("holdSeconds", &GameDesignPanelOpener::holdSeconds);
  t.Method("Open", &GameDesignPanelOpener::Open);
}

DesignMode& DesignModeOf(World& world) {
  return world.Statics<DesignMode>();
}

void GameDesignPanelOpener::Open() {
  if (auto* panel = GameDesignPanel::Instance())
    panel->ShowPanel();
  else
    world().log().Warning(name() + ": no GameDesignPanel is running; add one to the scene");
}

void GameDesignPanelOpener::OnStart() {
  DesignMode& mode = DesignModeOf(world());
  if (mode.on && !mode.panelOpened) {
    // Set before Open and kept per world, so a later opener does not try again, even if this call
    // finds no panel.
    mode.panelOpened = true;
    Open();
  }
  if (fingers > 0) StartRoutine(WatchGesture());
}

Routine GameDesignPanelOpener::WatchGesture() {
  Input& input = world().GetSystem<Input>();
  float held = 0.f;
  for (;;) {
    co_await NextFrame();
    if (input.touchCount() < size_t(fingers)) {
      held = 0.f;
      continue;
    }
    // True only on the frame that crosses the limit: with holdSeconds 1 and frames of 0.25, it
    // fires at held 0.75 and not at 1.0.
    const bool fire = held < holdSeconds && held + world().time().unscaledDeltaTime >= holdSeconds;
    held += world().time().unscaledDeltaTime;
    if (fire) Open();  // once per hold
  }
}

}  // namespace haunt
