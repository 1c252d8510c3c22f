#pragma once
#include "engine/core/Component.h"

namespace haunt {

// What a HUD button calls to open the design panel: the live panel, which may come from an
// earlier load of the scene (a reloaded scene's own copy of the panel destroys itself).
class GameDesignPanelOpener : public Component {
  HAUNT_TYPE(GameDesignPanelOpener, Component)
 public:
  void Open();
};

}  // namespace haunt
