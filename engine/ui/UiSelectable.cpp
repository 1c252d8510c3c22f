/*
 * Combines a control's own flag, its enabled and active state and its canvas groups into one
 * answer.
 */
#include "engine/ui/UiSelectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace haunt {

bool UiSelectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject());
}

HAUNT_REGISTER(UiSelectable) {
  t.Field("interactable", &UiSelectable::interactable);
}

}  // namespace haunt
