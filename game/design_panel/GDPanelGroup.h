#pragma once
#include "engine/core/Component.h"

namespace haunt {

class UiText;

// The header over one object's rows; the rows become its children.
class GDPanelGroup : public Component {
  HAUNT_TYPE(GDPanelGroup, Component)
 public:
  Ref<UiText> _instanceNameText;
  void Init(const std::string& label);
};

}  // namespace haunt
