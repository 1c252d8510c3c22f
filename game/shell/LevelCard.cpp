/*
 * Shows the played level's title on a card, then hides the card in real time, so a stopped game
 * clock does not hold it up. OnCreate fills the label and starts the routine that waits, fades and
 * switches the object off.
 */
#include "game/shell/LevelCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiText.h"
#include "game/level/LevelSession.h"
#include "game/shell/ShellSettings.h"

namespace haunt {

HAUNT_REGISTER(LevelCard) {
  t.Field("label", &LevelCard::label);
  t.Field("holdSeconds", &LevelCard::holdSeconds);
  t.Field("fadeSeconds", &LevelCard::fadeSeconds);
}

void LevelCard::OnCreate() {
  const int index = LevelSession::PlayedIndex();
  if (index < 0) {
    gameObject().SetActive(false);  // no level, no card
    return;
  }
  if (UiText* l = label.Get()) l->SetText(ShellSettings::LevelTitle(index));
  StartRoutine(ShowThenFade());
}

Routine LevelCard::ShowThenFade() {
  co_await WaitForRealSeconds(holdSeconds);
  CanvasGroup* group = GetComponent<CanvasGroup>();
  // With fadeSeconds at 0.5, alpha is 0.5 after 0.25 seconds. Zero skips the loop and its
  // division.
  for (float t = 0.f; group && t < fadeSeconds; t += world().time().unscaledDeltaTime) {
    group->SetAlpha(1.f - t / fadeSeconds);
    co_await NextFrame();
  }
  gameObject().SetActive(false);
}

}  // namespace haunt
