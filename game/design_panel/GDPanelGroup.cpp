/*
 * Shows an object's label in its group header, or does nothing without a text.
 */
#include "game/design_panel/GDPanelGroup.h"

#include "engine/ui/UiText.h"

namespace haunt {

HAUNT_REGISTER(GDPanelGroup) {
  t.Field("_instanceNameText", &GDPanelGroup::_instanceNameText);
}

void GDPanelGroup::Init(const std::string& label) {
  if (_instanceNameText) _instanceNameText->SetText(label);
}

}  // namespace haunt
