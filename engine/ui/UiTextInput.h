#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UiSelectable.h"

namespace haunt {

class UiText;

// A single-line text field. A touch or Focus() gives it the keyboard (one field at
// a time per world); typed text arrives through Type/Backspace; Submit, a touch
// elsewhere or focusing another field ends the edit and raises onEndEdit with the
// text. Line breaks are dropped; characterLimit > 0 caps the length in characters.
// `textComponent` shows the text, or the placeholder while the text is empty.
class UiTextInput : public UiSelectable {
  HAUNT_TYPE(UiTextInput, UiSelectable)
 public:
  std::string text;
  std::string placeholder;
  int32_t characterLimit = 0;
  Ref<UiText> textComponent;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  bool focused() const { return focused_; }
  void Focus();
  void EndEdit();
  void Submit() { EndEdit(); }

  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  // Keyboard input; ignored unless focused.
  void Type(const std::string& chars);
  void Backspace();

  void OnPointerClick() override { Focus(); }

 protected:
  void OnEnable() override { ShowText(); }
  void OnDisable() override;

 private:
  std::string Filter(const std::string& t) const;
  void ShowText();
  bool focused_ = false;
};

}  // namespace haunt
