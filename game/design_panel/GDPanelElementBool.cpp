/*
 * Keeps a boolean field and its toggle in step. A click on the edit button only flips the toggle;
 * the toggle's change notice then leads to SetValue, which writes the field.
 */
#include "game/design_panel/GDPanelElementBool.h"

#include "engine/ui/UiButton.h"
#include "engine/ui/UiToggle.h"

namespace haunt {

HAUNT_REGISTER(GDPanelElementBool) {
  t.Field("_toggle", &GDPanelElementBool::_toggle);
  t.Field("_editButton", &GDPanelElementBool::_editButton);
}

void GDPanelElementBool::OnEnable() {
  if (subscribed_) return;
  // The subscription is a lambda, so OnDisable removes it by owner alone.
  if (_toggle) _toggle->onValueChanged.Add(this, [this](bool on) { SetValue(on); });
  if (_editButton) _editButton->onClick.Add(this, &GDPanelElementBool::ChangeValue);
  subscribed_ = true;
}

void GDPanelElementBool::OnDisable() {
  if (!subscribed_) return;
  if (_toggle) _toggle->onValueChanged.Remove(this);
  if (_editButton) _editButton->onClick.Remove(this, &GDPanelElementBool::ChangeValue);
  subscribed_ = false;
}

void GDPanelElementBool::ChangeValue() {
  // The toggle's change notice does the write.
  if (_toggle) _toggle->SetIsOn(!_toggle->isOn);
}

// From a notice of true, the field is written first, then SetIsOn(true) finds the toggle already
// on and stays silent.
void GDPanelElementBool::SetValue(bool value) {
  GDPanelElementField::SetValue(PanelValue(value));
  if (_toggle) _toggle->SetIsOn(value);  // reports only a real change, so no loop
}

// A value of another type is ignored, leaving field and toggle alone.
void GDPanelElementBool::SetValue(const PanelValue& value) {
  if (auto* b = std::get_if<bool>(&value)) SetValue(*b);
}

std::string GDPanelElementBool::valueText() const {
  return _toggle && _toggle->isOn ? "true" : "false";
}

}  // namespace haunt
