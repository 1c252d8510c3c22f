#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Base of the controls a touch can operate (button, toggle, text input).
class UiSelectable : public Component {
  HAUNT_TYPE(UiSelectable, Component)
 public:
  bool interactable = true;

  // Interactable, enabled on an active object, and not inside a non-interactable group.
  bool IsInteractable() const;
  // What a completed touch (down and up on this control) does.
  virtual void OnPointerClick() {}
};

}  // namespace haunt
