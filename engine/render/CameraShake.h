#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace haunt {

// Shakes the view of the camera on its object without moving the object: the draw list's eye
// is pushed along the camera's right and up axes, so the game's state (and its hash) never
// sees the shake. Overlapping shakes take the strongest; each fades out over its duration.
class CameraShake : public Component {
  HAUNT_TYPE(CameraShake, Component)
 public:
  float frequency = 22;  // wobbles per second

  void Shake(float amplitude, float duration);
  // The push along the camera's (right, up) axes in world units at this moment.
  glm::vec2 offset() const;
  bool shaking() const { return !shakes_.empty(); }

  void OnUpdate() override;

 private:
  struct Active {
    float amplitude, duration, age;
  };
  std::vector<Active> shakes_;
  float clock_ = 0;
};

}  // namespace haunt
