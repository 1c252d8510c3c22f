#pragma once
#include "engine/core/Event.h"
#include "engine/core/HookList.h"
#include "engine/core/World.h"
#include "engine/ui/UiSelectable.h"

namespace haunt {

class UiButton : public UiSelectable {
  HAUNT_TYPE(UiButton, UiSelectable)
 public:
  // Calls wired in scene data ("onClick": [{"target": ..., "method": ...}]), run before `onClick`.
  HookList onClickCalls;
  Event<> onClick;
  // Raised after any button of the world is clicked (a UI tap sound listens here).
  static Event<>& OnAnyClick() { return World::Current().Statics<AnyClick>().event; }

  // Presses the button as a touch would: nothing happens unless it is interactable.
  void Click();
  void OnPointerClick() override { Click(); }

 private:
  struct AnyClick {
    Event<> event;
  };
};

}  // namespace haunt
