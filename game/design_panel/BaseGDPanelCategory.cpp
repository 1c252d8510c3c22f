/*
 * Hooks a category button's click while the component is enabled and passes the stored path to
 * whoever listens.
 */
#include "game/design_panel/BaseGDPanelCategory.h"

#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"

namespace haunt {

HAUNT_REGISTER(BaseGDPanelCategory) {
  t.Field("_button", &BaseGDPanelCategory::_button);
  t.Field("_descriptionText", &BaseGDPanelCategory::_descriptionText);
}

void BaseGDPanelCategory::Initialization(const std::string& description, const std::string& path) {
  path_ = path;
  if (_descriptionText) _descriptionText->SetText(description);
}

void BaseGDPanelCategory::OnEnable() {
  // The flag prevents a double subscription; with no button it stays false, so a later enable
  // tries again.
  if (subscribed_ || !_button) return;
  _button->onClick.Add(this, &BaseGDPanelCategory::Select);
  subscribed_ = true;
}

void BaseGDPanelCategory::OnDisable() {
  if (!subscribed_) return;
  if (_button) _button->onClick.Remove(this, &BaseGDPanelCategory::Select);
  subscribed_ = false;
}

}  // namespace haunt
