#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Waits for the player's first press, then raises ControlStart once. What the hint does about
// it is wired in the level's user interface.
class ControlTutorialUiController : public Component {
  HAUNT_TYPE(ControlTutorialUiController, Component)

 protected:
  void OnCreate() override;
};

}  // namespace haunt
