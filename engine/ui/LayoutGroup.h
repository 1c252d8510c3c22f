#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiText.h"

namespace haunt {

class RectTransform;

struct RectOffset {
  HAUNT_STRUCT(RectOffset)
  int32_t left = 0;
  int32_t right = 0;
  int32_t top = 0;
  int32_t bottom = 0;
};

// Lays its active direct children out in a row or a column inside its own rect,
// from the top-left, with padding and spacing between them.
// A child's preferred size is its LayoutElement's preferred size if set, else the
// preferred size of its own layout group, else the size it had before a layout
// first placed it. With childControlWidth/Height the group sets children's sizes
// (preferred, plus a share of the spare space for flexible children or all of them
// under force-expand; across the axis force-expand fills the row); without it the
// children keep their sizes and force-expand only widens the slots between them.
// childAlignment places the block (or each child inside its slot).
// Layouts run when the group starts and on Rebuild(); nothing re-lays out on its own.
class LayoutGroup : public Component {
  HAUNT_TYPE(LayoutGroup, Component)
 public:
  RectOffset padding;
  float spacing = 0.f;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  // Lays out this group and every group below it, at once.
  void Rebuild();
  // Padding plus the children's preferred sizes and the spacing.
  glm::vec2 PreferredSize() const;
  // Places the direct children in the group's current rect.
  void Arrange();

 protected:
  virtual bool vertical() const = 0;
  void OnStart() override { Rebuild(); }
};

class VerticalLayoutGroup : public LayoutGroup {
  HAUNT_TYPE(VerticalLayoutGroup, LayoutGroup)
 protected:
  bool vertical() const override { return true; }
};

class HorizontalLayoutGroup : public LayoutGroup {
  HAUNT_TYPE(HorizontalLayoutGroup, LayoutGroup)
 protected:
  bool vertical() const override { return false; }
};

// Immediate layout of a subtree: every enabled layout group on an active object at
// or below `root`, parents before children, so nested groups see their final size.
class LayoutRebuilder {
 public:
  static void ForceRebuild(RectTransform& root);
};

}  // namespace haunt
