#pragma once
#include "engine/core/Component.h"

namespace haunt {

// A soft dark disc on the ground under the object (a character's feet): it grounds what the key
// light's shadow map draws too thin or too far off. It shrinks and fades as the object rises.
class ContactShadow : public Component {
  HAUNT_TYPE(ContactShadow, Component)
 public:
  float radius = 0.45f;
  float opacity = 0.55f;
  float ground = 0.f;      // world height of the floor it lies on
  float fadeHeight = 2.f;  // this far above the ground it is gone

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace haunt
