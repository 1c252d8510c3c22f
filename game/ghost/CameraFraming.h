#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace haunt {

// A level's framing for the follow camera (CameraRig): where the camera sits from its focus and the
// box (world x and z) the focus is kept in, so that near the house's walls the camera stops following
// and frames the rooms instead of the grounds beyond them.
class CameraFraming : public Component {
  HAUNT_TYPE(CameraFraming, Component)
 public:
  glm::vec3 offset{0.f, 9.f, -7.f};
  glm::vec3 lookOffset{0.f, 0.5f, 0.f};
  glm::vec2 focusMin{-1e6f, -1e6f};  // x, z
  glm::vec2 focusMax{1e6f, 1e6f};
  // The screen shape (width / height) the box was set for. A wider screen sees further to either side,
  // so the rig narrows the box's x by as much and a wide window frames the house, not the lawn beside it.
  float designAspect = 9.f / 16.f;

  // The focus kept in the box, its x sides each moved `narrowX` inwards; a box whose sides cross keeps
  // the focus at its middle on that axis.
  glm::vec3 Clamp(glm::vec3 focus, float narrowX = 0.f) const;

  void OnEnable() override;
};

}  // namespace haunt
