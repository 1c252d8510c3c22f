#include "engine/ui/UiButton.h"

namespace haunt {

void UiButton::Click() {
  if (IsInteractable()) onClick.Invoke();
}

HAUNT_REGISTER(UiButton) {}

}  // namespace haunt
