#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/UiGraphic.h"

namespace haunt {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text label. Labels are not touch targets unless asked, so a label on a button
// lets the touch through to the button's image.
class UiText : public UiGraphic {
  HAUNT_TYPE(UiText, UiGraphic)
 public:
  UiText() { raycastTarget = false; }
  std::string text;
  std::string font;  // resource path; empty is the default font
  int32_t fontSize = 36;
  TextAnchor alignment = TextAnchor::UpperLeft;

  void SetText(std::string t) { text = std::move(t); }
};

}  // namespace haunt
