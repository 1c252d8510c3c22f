#pragma once
#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace haunt {

class Canvas;

// Where a UI element sits inside its parent's rect. The anchors pick a box in the
// parent (fractions of its size); the element's size is that box plus sizeDelta and
// its pivot sits at the box's pivot point plus anchoredPosition. The object's
// Transform adds an offset (local position x, y) and a scale about the pivot, so
// tweens of the transform move and scale UI too. Rotation is not modelled.
// A root Canvas's rect is the whole canvas, whatever these fields say.
class RectTransform : public Component {
  HAUNT_TYPE(RectTransform, Component)
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.f};
  glm::vec2 sizeDelta{100.f};

  // The rect in the parent's units given the parent's rect (fields only, no transform).
  UiRect ComputeRect(const UiRect& parent) const;
  // The rect in canvas units, parents and transform offsets applied.
  UiRect rect() const;
  // The rect in screen pixels (canvas units times the root canvas's scale factor).
  UiRect screenRect() const;
  // The nearest ancestor's RectTransform, or null.
  RectTransform* parentRect() const;
  // The top-most canvas above (or on) this object, or null.
  Canvas* rootCanvas() const;

  // Layouts place children by their top-left corner: `topLeft` is measured right and
  // down from the parent's top-left corner. The first time, the size the element had
  // is remembered as its own preferred size (designSize).
  void SetLayoutRect(const UiRect& parent, glm::vec2 topLeft, glm::vec2 size);
  glm::vec2 designSize(const UiRect& parent) const;

 private:
  UiRect ApplyTransform(UiRect r) const;
  std::optional<glm::vec2> designSize_;
};

}  // namespace haunt
