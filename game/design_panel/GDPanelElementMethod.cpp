/*
 * Wires a button to a method found by name on the bound object. The lookup happens when the row is
 * initialized, and a failed one leaves the button without an action and logs a warning.
 */
#include "game/design_panel/GDPanelElementMethod.h"

#include "engine/core/World.h"
#include "engine/ui/UiButton.h"

namespace haunt {

HAUNT_REGISTER(GDPanelElementMethod) {
  t.Field("_button", &GDPanelElementMethod::_button);
}

void GDPanelElementMethod::Initialization(const std::string& description, Object* obj,
                                          const std::string& source) {
  GDPanelElement::Initialization(description, obj, source);
  AfterInitialization();
}

void GDPanelElementMethod::AfterInitialization() {
  Object* obj = _originObj.Get();
  const MethodInfo* m = obj ? obj->Type().FindMethod(_attributeSource) : nullptr;
  if (!m || !_button) {
    world().log().Warning(name() + ": no parameterless method " + _attributeSource +
                          " to call; register it with t.Method on the bound type");
    return;
  }
  // Found once; each press calls it on the bound object while that object lives.
  Ref<Object> target = _originObj;
  auto call = m->call;
  // The second lookup reports which type holds the method. The call is given the object converted
  // to that type, since a base's address can differ from the Object pointer.
  const TypeInfo* owner = nullptr;
  obj->Type().FindMethod(_attributeSource, &owner);
  _button->onClick.Add(this, [target, call, owner] {
    if (Object* o = target.Get()) call(owner && owner->fromObject ? owner->fromObject(o) : o);
  });
}

}  // namespace haunt
