#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Marks an object that exists only for debugging: it switches itself off when the game runs.
class DebugMark : public Component {
  HAUNT_TYPE(DebugMark, Component)
 protected:
  void OnCreate() override;
};

}  // namespace haunt
