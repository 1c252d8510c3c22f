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

  // The focus kept in the box; a box whose sides cross keeps the focus at its middle on that axis.
  glm::vec3 Clamp(glm::vec3 focus) const;

  void OnEnable() override;
};

}  // namespace haunt
