#pragma once
#include "engine/core/Component.h"

namespace haunt {

class World;

// Opens the design panel: the live panel, which may come from an earlier load of the scene (a
// reloaded scene's own copy of the panel destroys itself). Players never see a way in; a designer
// holds `fingers` fingers on the screen for `holdSeconds` (real time), or starts the game in
// design mode, which opens the panel the first time an opener starts.
class GameDesignPanelOpener : public Component {
  HAUNT_TYPE(GameDesignPanelOpener, Component)
 public:
  int32_t fingers = 3;
  float holdSeconds = 1.f;

  void Open();

 protected:
  void OnStart() override;

 private:
  Routine WatchGesture();
};

// The designer's session (desktop --design): one per world, for whatever design tools hang on it.
struct DesignMode {
  bool on = false;
  bool panelOpened = false;  // the design-mode opening happens once per run
};
DesignMode& DesignModeOf(World& world);

}  // namespace haunt
