#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace haunt {

class UiImage;

// The floating stick drawn where the finger is: while Input's stick is pressed,
// `baseImage` sits centred on the stick's centre (where the finger landed) and
// `knobImage` on the centre plus the stick's value times its radius, under the
// finger until the stick is fully deflected; both are switched off otherwise.
// The knob is `knobSize` of the screen's short side across and the base is as
// wide as the knob's whole travel, so the knob always stays inside it, and the
// stick looks and feels the same on every screen. The images move by their
// anchoredPosition and are sized by their sizeDelta after the late updates, so
// they belong under parents without a transform scale.
class UiStickView : public Component {
  HAUNT_TYPE(UiStickView, Component)
 public:
  Ref<UiImage> baseImage;
  Ref<UiImage> knobImage;
  float knobSize = 110.f / 1080.f;  // diameter, as a fraction of the short side

  // Shows or hides the images for the stick as it reads now.
  void Refresh();

  void OnEnable() override { Refresh(); }
  void OnLateUpdate() override { Refresh(); }
  void OnDisable() override;
};

}  // namespace haunt
