#pragma once
#include <string>

#include "engine/ui/UiGraphic.h"

namespace haunt {

enum class UiImageType { Simple, Sliced, Filled };

// A picture on a canvas. A Filled image shows the fraction fillAmount of itself,
// from the left edge.
class UiImage : public UiGraphic {
  HAUNT_TYPE(UiImage, UiGraphic)
 public:
  std::string sprite;  // resource path; empty draws the plain colour
  UiImageType type = UiImageType::Simple;
  float fillAmount = 1.f;
  bool round = false;  // the ellipse its rect bounds (a stick's base and knob), not the rect

  void SetFillAmount(float f);  // clamped to 0..1
};

}  // namespace haunt
