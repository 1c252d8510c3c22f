#pragma once
#include "engine/core/Component.h"
#include "engine/core/HookList.h"

namespace haunt {

// Marks a scene as a menu or a play screen: `OnShowFx` fires when the scene starts, which is where
// data switches the music between the calmer menu track and the play theme.
class ShellScreen : public Component {
  HAUNT_TYPE(ShellScreen, Component)
 public:
  bool menu = false;
  HookList OnShowFx;

 protected:
  void OnStart() override { OnShowFx.Invoke(); }
};

}  // namespace haunt
