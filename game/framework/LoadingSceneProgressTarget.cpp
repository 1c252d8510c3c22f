#include "game/framework/LoadingSceneProgressTarget.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Waits.h"
#include "engine/ui/CanvasGroup.h"

namespace haunt {

HAUNT_REGISTER(LoadingSceneProgressTarget) {
  t.Field("durationFade", &LoadingSceneProgressTarget::durationFade);
}

void LoadingSceneProgressTarget::OnCreate() {
  canvasGroup_ = Ref<CanvasGroup>(GetComponent<CanvasGroup>());
  progress_ = 0;
}

void LoadingSceneProgressTarget::SetProgress(float value) {
  progress_ = value;
  if (value != 1.0f) return;
  // Without a group alpha there is nothing to fade: the screen leaves with the loading scene.
  if (!canvasGroup_) return;
  // The first scene replaces the loading scene before the fade ends; the screen stays to finish it.
  world().KeepAcrossLoads(gameObject());
  StartRoutine(FadeOut());
}

// A linear fade in game time; the object goes inactive once the screen is clear.
Routine LoadingSceneProgressTarget::FadeOut() {
  const float duration = durationFade;
  const float from = canvasGroup_ ? canvasGroup_->alpha() : 1.f;
  for (float elapsed = 0; elapsed < duration;) {
    co_await NextFrame();
    elapsed += world().time().deltaTime;
    if (canvasGroup_) canvasGroup_->SetAlpha(from * (1.f - std::min(1.f, elapsed / duration)));
  }
  if (canvasGroup_) {
    canvasGroup_->SetAlpha(0);
    canvasGroup_->gameObject().SetActive(false);
  }
}

}  // namespace haunt
