#pragma once
#include "game/design_panel/GDPanelElement.h"

namespace haunt {

class UiButton;
class UiTextInput;

// A row edited as text: a value label in display mode, a focused text input in edit mode.
// The edit button switches modes; ending the edit parses the input's text (SaveValue).
class GDPanelElementInputField : public GDPanelElementField {
  HAUNT_TYPE(GDPanelElementInputField, GDPanelElementField)
 public:
  Ref<UiButton> _editButton;
  Ref<UiTextInput> _inputField;
  Ref<UiText> _valueLabel;

  void SetValue(const PanelValue& value) override;
  virtual void SaveValue(const std::string& text) = 0;
  void SwitchEditing();
  bool isEditingNow() const { return _isEditingNow; }
  std::string valueText() const override { return shown_; }

 protected:
  void ShowEditPanel(bool state);
  void OnEnable() override;
  void OnDisable() override;

  bool _isEditingNow = false;
  std::string shown_;

 private:
  bool subscribed_ = false;
  bool endedByEditPress_ = false;  // the edit ended as the edit button was pressed
};

// One numeric row type per field type: T is the only type it parses, accepts and writes.
template <class T>
class GDPanelElementNumber : public GDPanelElementInputField {
 public:
  void SetValue(T v) { SetValue(PanelValue(v)); }
  void SetValue(const PanelValue& value) override {
    if (std::holds_alternative<T>(value)) GDPanelElementInputField::SetValue(value);
  }
  void SaveValue(const std::string& text) override;
  std::string kindName() const override { return PanelKindName(PanelValue(T{})); }
};

#define HAUNT_PANEL_NUMBER(Name, T)             \
  class Name : public GDPanelElementNumber<T> { \
    HAUNT_TYPE(Name, GDPanelElementInputField)  \
  };
HAUNT_PANEL_NUMBER(GDPanelElementInt, int32_t)
HAUNT_PANEL_NUMBER(GDPanelElementUInt, uint32_t)
HAUNT_PANEL_NUMBER(GDPanelElementLong, int64_t)
HAUNT_PANEL_NUMBER(GDPanelElementFloat, float)
HAUNT_PANEL_NUMBER(GDPanelElementDouble, double)
#undef HAUNT_PANEL_NUMBER

}  // namespace haunt
