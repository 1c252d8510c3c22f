/*
 * Runs the text-edit cycle of a numeric row. The edit button swaps the label for a focused input;
 * when the input reports the end of an edit, SaveValue parses its text, and a valid number goes
 * through SetValue to the bound field and into both texts before the label returns. _isEditingNow
 * holds the current mode and shown_ the text last displayed.
 */
#include "game/design_panel/GDPanelElementInputField.h"

#include <utility>
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTextInput.h"

namespace haunt {

HAUNT_REGISTER(GDPanelElementInputField) {
  t.Field("_editButton", &GDPanelElementInputField::_editButton);
  t.Field("_inputField", &GDPanelElementInputField::_inputField);
  t.Field("_valueLabel", &GDPanelElementInputField::_valueLabel);
}
HAUNT_REGISTER(GDPanelElementInt) {}
HAUNT_REGISTER(GDPanelElementUInt) {}
HAUNT_REGISTER(GDPanelElementLong) {}
HAUNT_REGISTER(GDPanelElementFloat) {}
HAUNT_REGISTER(GDPanelElementDouble) {}

void GDPanelElementInputField::OnEnable() {
  if (subscribed_) return;
  if (_editButton) _editButton->onClick.Add(this, &GDPanelElementInputField::SwitchEditing);
  if (_inputField)
    _inputField->onEndEdit.Add(this, [this](const std::string& t) {
      // SaveValue must run first: it clears _isEditingNow when the edit is accepted or nothing was
      // typed. Rejected text keeps the row editing, so the flag below stays false.
      SaveValue(t);
      UiSelectable* pressing = world().GetSystem<UiPointer>().pressed();
      endedByEditPress_ = !_isEditingNow && pressing && pressing == _editButton.Get();
    });
  subscribed_ = true;
}

void GDPanelElementInputField::OnDisable() {
  if (!subscribed_) return;
  if (_editButton) _editButton->onClick.Remove(this, &GDPanelElementInputField::SwitchEditing);
  if (_inputField) _inputField->onEndEdit.Remove(this);
  subscribed_ = false;
}

void GDPanelElementInputField::SetValue(const PanelValue& value) {
  // The text shown comes from the value passed in, not from the field, so a read-only row displays
  // it although this call writes nothing.
  GDPanelElementField::SetValue(value);
  shown_ = PanelValueText(value);
  if (_inputField) _inputField->SetTextWithoutNotify(shown_);
  if (_valueLabel) _valueLabel->SetText(shown_);
}

void GDPanelElementInputField::SwitchEditing() {
  // Pressing Edit while editing first takes the focus from the input, which ends the edit; the
  // click that follows is the same press and must not start editing again.
  if (std::exchange(endedByEditPress_, false) && !_isEditingNow) return;
  // A read-only field is shown, never edited.
  if (!_isEditingNow && readOnly()) return;
  ShowEditPanel(!_isEditingNow);
}

void GDPanelElementInputField::ShowEditPanel(bool state) {
  _isEditingNow = state;
  if (_valueLabel) _valueLabel->gameObject().SetActive(!state);
  if (_inputField) {
    _inputField->gameObject().SetActive(state);
    if (state) _inputField->Focus();
  }
  if (auto* rt = GetComponent<RectTransform>()) {
    LayoutRebuilder::ForceRebuild(*rt);
    if (RectTransform* parent = rt->parentRect()) LayoutRebuilder::ForceRebuild(*parent);
  }
}

template <class T>
void GDPanelElementNumber<T>::SaveValue(const std::string&) {
  // The input's own text counts, not the reported one.
  const std::string text = this->_inputField ? this->_inputField->text : std::string();
  // Skipping the write also keeps a value set elsewhere since the row was last filled from being
  // replaced by the old text.
  if (text == this->shown_) {  // nothing typed: nothing to write
    this->ShowEditPanel(false);
    return;
  }
  std::string error;
  auto v = ParsePanelValue(PanelValue(T{}), text, error);
  if (!v) {
    this->world().log().Error(this->Type().name() + ": cannot read \"" + text + "\" as " + kindName() + " (" +
                              error + ")");
    return;  // stays in edit mode showing the rejected text
  }
  // This also puts the typed text into standard form: for a float, "+1,50" is parsed as 1.5 and
  // shown as "1.5".
  SetValue(*v);
  this->ShowEditPanel(false);
}

// SaveValue is defined in this source file, so each T that a row class uses must be instantiated
// here, or linking fails.
template class GDPanelElementNumber<int32_t>;
template class GDPanelElementNumber<uint32_t>;
template class GDPanelElementNumber<int64_t>;
template class GDPanelElementNumber<float>;
template class GDPanelElementNumber<double>;

}  // namespace haunt
