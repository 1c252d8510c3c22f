#pragma once
#include "game/design_panel/GDPanelElement.h"

namespace haunt {

class UiButton;

// A button that calls a registered parameterless method of the bound object.
class GDPanelElementMethod : public GDPanelElement {
  HAUNT_TYPE(GDPanelElementMethod, GDPanelElement)
 public:
  Ref<UiButton> _button;

  void Initialization(const std::string& description, Object* obj, const std::string& source) override;
  void AfterInitialization();
  std::string kindName() const override { return "Method"; }
};

}  // namespace haunt
