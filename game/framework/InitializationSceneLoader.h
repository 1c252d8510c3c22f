#pragma once
#include "engine/core/Component.h"

namespace haunt {

// In the loading scene: adds the initialization scene after a short delay, so the screen shows first.
class InitializationSceneLoader : public Component {
  HAUNT_TYPE(InitializationSceneLoader, Component)
 public:
  float delay = 0.25f;

 protected:
  void OnCreate() override;

 private:
  Routine LoadAfterDelay();
};

}  // namespace haunt
