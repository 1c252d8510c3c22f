/*
 * Show switches the target on, at once or after a game-time wait, and can then hold back a second
 * object for a real-time delay; Hide and the reload act immediately. Both waits are routines on
 * this component, so it must be active to start them.
 */
#include "game/level/SceneActions.h"

#include "engine/core/GameObject.h"
#include "game/level/LevelsList.h"

namespace haunt {

HAUNT_REGISTER(SceneActions) {
  t.Field("target", &SceneActions::target);
  t.Field("showAfterDelay", &SceneActions::showAfterDelay);
  t.Field("delay", &SceneActions::delay);
  t.Field("showDelay", &SceneActions::showDelay);
  t.Method("Show", &SceneActions::Show);
  t.Method("Hide", &SceneActions::Hide);
  t.Method("ReloadActiveScene", &SceneActions::ReloadActiveScene);
}

void SceneActions::Show() {
  // An inactive component can't wait, so it shows the target without the delay.
  if (showDelay > 0.f && isActiveAndEnabled()) {
    StartRoutine(ShowAfter(showDelay));
    return;
  }
  ShowNow();
}

Routine SceneActions::ShowAfter(float seconds) {
  co_await WaitForSeconds(seconds);
  ShowNow();
}

void SceneActions::ShowNow() {
  GameObject* go = target ? target.Get() : &gameObject();
  // Comes before the active check below: when the target is this very object, switching it on is
  // what lets the second routine start.
  go->SetActive(true);
  if (showAfterDelay) {
    showAfterDelay->SetActive(false);
    if (isActiveAndEnabled())
      StartRoutine(ShowLater());
    else
      world().log().Warning(
          "SceneActions.Show: the delayed object needs an active SceneActions; put it on an "
          "object that stays on");
  }
}

void SceneActions::Hide() {
  GameObject* go = target ? target.Get() : &gameObject();
  go->SetActive(false);
}

void SceneActions::ReloadActiveScene() {
  LevelsList::ReloadActiveScene();
}

Routine SceneActions::ShowLater() {
  co_await WaitForRealSeconds(delay);
  // Resolved again after the wait, as the object may have been destroyed meanwhile.
  if (GameObject* go = showAfterDelay.Get()) go->SetActive(true);
}

}  // namespace haunt
