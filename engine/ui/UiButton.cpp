/*
 * Fans one click out to three listener lists, checking interactability once, before the first.
 */
#include "engine/ui/UiButton.h"

namespace haunt {

void UiButton::Click() {
  if (!IsInteractable()) return;
  onClickCalls.Invoke();
  onClick.Invoke();
  OnAnyClick().Invoke();
}

HAUNT_REGISTER(UiButton) {
  t.Field("onClick", &UiButton::onClickCalls);
  t.Method("Click", &UiButton::Click);
}

}  // namespace haunt
