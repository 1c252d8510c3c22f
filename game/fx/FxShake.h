#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace haunt {

// Shakes the main camera's view when played (a hook target). Shakes in a `group` count hits
// from every member of the group: the shake comes only once `minHits` of them land within
// `window` seconds, so a scare that frightens several citizens at once shakes and a lone one
// does not. The view moves, the camera object does not (CameraShake, engine/render).
class FxShake : public Component {
  HAUNT_TYPE(FxShake, Component)
 public:
  float amplitude = 0.2f;  // world units at the start, fading out
  float duration = 0.4f;
  std::string group;
  int32_t minHits = 1;
  float window = 0.3f;

  void Play();
};

}  // namespace haunt
