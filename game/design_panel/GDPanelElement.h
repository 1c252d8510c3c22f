#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/design_panel/PanelValue.h"

namespace haunt {

class UiText;

// A row of the design panel, bound to one member (by name) of one live component or asset.
class GDPanelElement : public Component {
  HAUNT_TYPE(GDPanelElement, Component)
 public:
  virtual void Initialization(const std::string& description, Object* obj, const std::string& fieldName);
  void SetDescription(const std::string& newText);

  Object* originObj() const { return _originObj.Get(); }
  const std::string& attributeSource() const { return _attributeSource; }
  // What the panel's trace says of the row: its kind and value text.
  virtual std::string kindName() const = 0;
  virtual std::string valueText() const { return {}; }

  Ref<UiText> _descriptionLabel;

 protected:
  Ref<Object> _originObj;
  std::string _attributeSource;
};

// A row that writes a value into its bound field.
class GDPanelElementField : public GDPanelElement {
  HAUNT_TYPE(GDPanelElementField, GDPanelElement)
 public:
  // The write-back: stores `value` into the bound field when it is exactly the field's type.
  // A field registered read-only is never written.
  virtual void SetValue(const PanelValue& value);
  bool readOnly() const;
  void InitAndSetValue(const std::string& description, const PanelValue& value, Object* obj,
                       const std::string& fieldName);
};

}  // namespace haunt
