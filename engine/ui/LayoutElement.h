#pragma once
#include "engine/core/Component.h"

namespace haunt {

// Overrides how a layout group sizes this child. Negative values mean "not set".
class LayoutElement : public Component {
  HAUNT_TYPE(LayoutElement, Component)
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1.f;
  float preferredHeight = -1.f;
  float flexibleWidth = -1.f;  // share of the spare space; beats the group's force-expand
  float flexibleHeight = -1.f;
};

}  // namespace haunt
