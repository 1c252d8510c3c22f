#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Small actions that designers wire to hooks and buttons: show or hide an object, and reload the
// active scene (the result screen's "tap to continue"; it never steps the level index).
class SceneActions : public Component {
  HAUNT_TYPE(SceneActions, Component)
 public:
  Ref<GameObject> target;          // what Show and Hide switch; this object when none
  Ref<GameObject> showAfterDelay;  // switched on `delay` seconds (real time) after Show
  float delay = 1.f;
  // Game seconds Show waits before switching `target` on (a defeat screen lets the death play out).
  float showDelay = 0.f;

  void Show();
  void Hide();
  void ReloadActiveScene();

 private:
  void ShowNow();
  Routine ShowAfter(float seconds);
  Routine ShowLater();
};

}  // namespace haunt
