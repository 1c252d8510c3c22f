#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace haunt {

class UiGraphic;
class UiSelectable;
class UiTextInput;

// Touches meeting the UI: hit tests, clicks and the keyboard focus. A click is a
// press and a release over the same control. At each input step (after Input's)
// the primary touch is fed in: landing presses, lifting releases. Platforms and
// tests may also call PointerDown/PointerUp/Tap with screen pixels (y up).
// Brought up by the first live Canvas, or by world.GetSystem<UiPointer>().
class UiPointer : public WorldSystem {
 public:
  explicit UiPointer(World& world);

  // The top-most (last drawn) touch target under the point: a graphic with
  // raycastTarget on, enabled on an active object, not under a group that lets
  // touches through, inside a root canvas. Null when none.
  UiGraphic* Raycast(glm::vec2 screenPoint) const;
  // The control that a touch at the point operates: the nearest selectable at or
  // above the hit graphic (even when not interactable: it still takes the touch).
  UiSelectable* SelectableAt(glm::vec2 screenPoint) const;

  void PointerDown(glm::vec2 screenPoint);
  void PointerUp(glm::vec2 screenPoint);
  void Tap(glm::vec2 screenPoint);

  UiTextInput* focused() const;
  // The control a touch is pressing now (landed on, not yet lifted); null when none.
  UiSelectable* pressed() const;
  // Used by UiTextInput; ends the edit of the field focused before.
  void SetFocus(UiTextInput* input);

  void SampleInput() override;

 private:
  Ref<UiSelectable> pressed_;
  Ref<UiTextInput> focused_;
};

}  // namespace haunt
