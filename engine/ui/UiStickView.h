#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace haunt {

class UiImage;

// The floating stick drawn where the finger is: while Input's stick is pressed,
// `baseImage` sits centred on the stick's centre (where the finger landed) and
// `knobImage` on the centre plus the stick's value times its radius; both are
// switched off otherwise. The images move by their anchoredPosition after the
// late updates, so they belong under parents without a transform scale.
class UiStickView : public Component {
  HAUNT_TYPE(UiStickView, Component)
 public:
  Ref<UiImage> baseImage;
  Ref<UiImage> knobImage;

  // Shows or hides the images for the stick as it reads now.
  void Refresh();

  void OnEnable() override { Refresh(); }
  void OnLateUpdate() override { Refresh(); }
  void OnDisable() override;
};

}  // namespace haunt
