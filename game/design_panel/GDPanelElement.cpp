/*
 * Binds a panel row to an object and a field name, and writes values through that binding. Each
 * write or read-only query looks the field up again by name, so no field address is kept between
 * calls. A write that finds no object, no such field, a read-only flag or another type leaves the
 * object unchanged.
 */
#include "game/design_panel/GDPanelElement.h"

#include "engine/core/World.h"
#include "engine/ui/UiText.h"

namespace haunt {

HAUNT_REGISTER(GDPanelElement) {
  t.Field("_descriptionLabel", &GDPanelElement::_descriptionLabel);
}
HAUNT_REGISTER(GDPanelElementField) {}

void GDPanelElement::Initialization(const std::string& description, Object* obj,
                                    const std::string& fieldName) {
  _originObj = Ref<Object>(obj);
  _attributeSource = fieldName;
  SetDescription(description);
}

void GDPanelElement::SetDescription(const std::string& newText) {
  if (_descriptionLabel) _descriptionLabel->SetText(newText);
}

void GDPanelElementField::SetValue(const PanelValue& value) {
  Object* obj = _originObj.Get();
  if (!obj) return;  // the bound object is gone: nothing to write
  PanelField f = FindPanelField(*obj, _attributeSource);
  if (!f.info) {
    world().log().Warning(name() + ": " + obj->Type().name() + " has no field " + _attributeSource +
                          "; bind the element to a registered field");
    return;
  }
  if (f.info->flags & kReadOnly) return;  // shown, not written
  WritePanelValue(*f.info, f.address, value);
}

bool GDPanelElementField::readOnly() const {
  Object* obj = _originObj.Get();
  // An empty PanelField has a null info, so a row whose object is gone counts as not read-only.
  const PanelField f = obj ? FindPanelField(*obj, _attributeSource) : PanelField{};
  return f.info && (f.info->flags & kReadOnly);
}

void GDPanelElementField::InitAndSetValue(const std::string& description, const PanelValue& value,
                                          Object* obj, const std::string& fieldName) {
  // The binding has to be stored first, since SetValue resolves the field through it.
  Initialization(description, obj, fieldName);
  SetValue(value);
}

}  // namespace haunt
