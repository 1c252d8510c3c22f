/*
 * Keeps an on/off state and its graphic in step: a click goes through SetIsOn, which stores the
 * state and updates the graphic before listeners hear of it.
 */
#include "engine/ui/UiToggle.h"

#include <nlohmann/json.hpp>

#include "engine/ui/UiGraphic.h"

namespace haunt {

void UiToggle::SetIsOn(bool on) {
  if (on == isOn) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(on);
}

void UiToggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ShowGraphic();
}

void UiToggle::Click() {
  if (IsInteractable()) SetIsOn(!isOn);
}

// Data can set isOn without passing through a setter, so the graphic is matched here.
void UiToggle::OnEnable() {
  ShowGraphic();
}

void UiToggle::ShowGraphic() {
  if (graphic) graphic->SetEnabled(isOn);
}

HAUNT_REGISTER(UiToggle) {
  t.Field("isOn", &UiToggle::isOn);
  t.Field("graphic", &UiToggle::graphic);
}

}  // namespace haunt
