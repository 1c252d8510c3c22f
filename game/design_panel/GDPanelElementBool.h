#pragma once
#include "game/design_panel/GDPanelElement.h"

namespace haunt {

class UiButton;
class UiToggle;

// A boolean row: the toggle shows the field; touching the toggle or the edit button flips both.
class GDPanelElementBool : public GDPanelElementField {
  HAUNT_TYPE(GDPanelElementBool, GDPanelElementField)
 public:
  Ref<UiToggle> _toggle;
  Ref<UiButton> _editButton;

  void SetValue(bool value);
  void SetValue(const PanelValue& value) override;
  void ChangeValue();
  std::string kindName() const override { return "Boolean"; }
  std::string valueText() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool subscribed_ = false;
};

}  // namespace haunt
