#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UiSelectable.h"

namespace haunt {

class UiGraphic;

// An on/off switch. onValueChanged fires only when the state really changes.
// The optional `graphic` (a check mark) is enabled exactly while the toggle is on.
class UiToggle : public UiSelectable {
  HAUNT_TYPE(UiToggle, UiSelectable)
 public:
  bool isOn = false;
  Ref<UiGraphic> graphic;
  Event<bool> onValueChanged;

  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  // Flips the state as a touch would (only when interactable).
  void Click();
  void OnPointerClick() override { Click(); }

 protected:
  void OnEnable() override;

 private:
  void ShowGraphic();
};

}  // namespace haunt
