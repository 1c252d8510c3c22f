#pragma once
#include <string>

#include "engine/core/Component.h"

namespace haunt {

// In every gameplay scene: when the scene is opened before start-up has run, it switches the scene off
// and goes to the initialization scene, optionally to come back here afterwards.
class PlayModeController : public Component {
  HAUNT_TYPE(PlayModeController, Component)
 public:
  bool GetBackHere = false;

  static bool IsForwardingToInitialization();
  // The scene start-up returns to; empty for none.
  static std::string& GetBackToSceneName();
  static void FinalizeForwarding();

 protected:
  void OnCreate() override;

 private:
  friend class GameStartPoint;
};

}  // namespace haunt
