#pragma once
#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace haunt {

// Something drawn on a canvas: a colour and whether touches can land on it.
class UiGraphic : public Component {
  HAUNT_TYPE(UiGraphic, Component)
 public:
  glm::vec4 color{1.f};
  bool raycastTarget = true;

  // The colour's own alpha, so images and labels fade like canvas groups (DoFade).
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  // color.a times the alpha of the canvas groups above.
  float effectiveAlpha() const;
};

}  // namespace haunt
