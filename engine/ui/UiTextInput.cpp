/*
 * Edits a single line of text for a field that holds the keyboard focus. Type and Backspace build
 * a new string and pass it to SetText, which filters and stores it, refreshes the label and then
 * raises the change event. Focus is recorded twice, in the field's own flag and in the world's
 * UiPointer, and Focus, EndEdit and OnDisable update both.
 */
#include "engine/ui/UiTextInput.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/UiPointer.h"
#include "engine/ui/UiText.h"

namespace haunt {

std::string UiTextInput::Filter(const std::string& t) const {
  std::string out;
  out.reserve(t.size());
  int32_t chars = 0;
  for (char c : t) {
    if (c == '\n' || c == '\r') continue;
    // Continuation bytes look like 10xxxxxx, so the two bytes of "é" (C3 A9) count once, and the
    // limit cuts only in front of a whole character.
    const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // counts UTF-8 characters, not bytes
    if (lead && characterLimit > 0 && chars == characterLimit) break;
    chars += lead;
    out += c;
  }
  return out;
}

void UiTextInput::ShowText() {
  if (textComponent) textComponent->text = text.empty() && !focused_ ? placeholder : text;
}

void UiTextInput::Focus() {
  if (focused_ || !IsInteractable()) return;
  world().GetSystem<UiPointer>().SetFocus(this);
  focused_ = true;
  ShowText();
}

void UiTextInput::EndEdit() {
  if (!focused_) return;
  // Cleared before SetFocus, so that an EndEdit called again from there would return at once and
  // onEndEdit would not fire twice.
  focused_ = false;
  if (world().GetSystem<UiPointer>().focused() == this) world().GetSystem<UiPointer>().SetFocus(nullptr);
  ShowText();
  onEndEdit.Invoke(text);
}

void UiTextInput::OnDisable() {
  // Losing the field mid-edit drops the edit without a report.
  if (!focused_) return;
  focused_ = false;
  if (auto* p = world().FindSystem<UiPointer>(); p && p->focused() == this) p->SetFocus(nullptr);
  ShowText();
}

void UiTextInput::SetTextWithoutNotify(const std::string& t) {
  text = Filter(t);
  ShowText();
}

void UiTextInput::SetText(const std::string& t) {
  const std::string next = Filter(t);
  // Compared after filtering, so typing past the limit or a lone line break raises no event.
  if (next == text) return;
  text = next;
  ShowText();
  onValueChanged.Invoke(text);
}

void UiTextInput::Type(const std::string& chars) {
  if (focused_) SetText(text + chars);
}

void UiTextInput::Backspace() {
  if (!focused_ || text.empty()) return;
  // For "aé" (61 C3 A9) n starts at 2, steps back over A9 to 1, and "a" remains.
  size_t n = text.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // whole UTF-8 character
  SetText(text.substr(0, n));
}

HAUNT_REGISTER(UiTextInput) {
  t.Field("text", &UiTextInput::text);
  t.Field("placeholder", &UiTextInput::placeholder);
  t.Field("characterLimit", &UiTextInput::characterLimit);
  t.Field("textComponent", &UiTextInput::textComponent);
}

}  // namespace haunt
