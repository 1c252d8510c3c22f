#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Switches its object off unless the game runs with the shell: a run that starts straight in a
// level (haunt-sim, --level N) has no title to go back to, and its scripted or random touches must
// not wander off to one.
class ShellOnly : public Component {
  HAUNT_TYPE(ShellOnly, Component)

 protected:
  void OnCreate() override;
};

}  // namespace haunt
