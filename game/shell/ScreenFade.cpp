/*
 * Drives the alpha of a full-screen sheet, clear after the scene starts and opaque before it is
 * left. Both directions share Fade, and running_ keeps the current routine so that leaving early
 * can replace the fade-in. fadingOut_ stays set, so a sheet serves one exit.
 */
#include "game/shell/ScreenFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiGraphic.h"

namespace haunt {

HAUNT_REGISTER(ScreenFade) {
  t.Field("seconds", &ScreenFade::seconds);
}

void ScreenFade::OnCreate() {
  if (!GetComponent<CanvasGroup>())
    world().log().Warning("ScreenFade: no CanvasGroup on " + gameObject().name() +
                          "; add one (with a full-screen image) so the fade shows");
  if (UiGraphic* g = gameObject().GetComponentInChildren<UiGraphic>(true)) g->raycastTarget = false;
  SetAlpha(1.f);
  running_ = StartRoutine(Fade(1.f, 0.f, nullptr));
}

void ScreenFade::FadeOutThen(std::function<void()> then) {
  if (fadingOut_) return;
  fadingOut_ = true;
  if (UiGraphic* g = gameObject().GetComponentInChildren<UiGraphic>(true))
    g->raycastTarget = true;  // no second tap meanwhile
  // With the sheet switched off there is no fade, but the follow-up still runs.
  if (!isActiveAndEnabled()) {
    if (then) then();
    return;
  }
  // Otherwise both routines would write the alpha.
  StopRoutine(running_);
  CanvasGroup* group = GetComponent<CanvasGroup>();
  running_ = StartRoutine(Fade(group ? group->alpha() : 0.f, 1.f, std::move(then)));
}

Routine ScreenFade::Fade(float from, float to, std::function<void()> then) {
  // Scaled by the distance: from 0.4 to 1 at 0.3 seconds takes 0.18. Zero skips the loop and its
  // division.
  const float length = std::max(0.f, seconds) * std::abs(to - from);
  for (float t = 0.f; t < length; t += world().time().unscaledDeltaTime) {
    SetAlpha(from + (to - from) * (t / length));
    co_await NextFrame();
  }
  SetAlpha(to);
  if (then) then();
}

void ScreenFade::SetAlpha(float a) {
  if (CanvasGroup* group = GetComponent<CanvasGroup>()) group->SetAlpha(a);
}

}  // namespace haunt
