#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace haunt {

// Keeps the camera at `offset` from the ghost, looking at it. With the default offset the camera
// is behind the ghost's root (−z), so a model turned about 180° faces it.
class CameraRig : public Component {
  HAUNT_TYPE(CameraRig, Component)
 public:
  Ref<GameObject> target;  // the ghost when none
  glm::vec3 offset{0.f, 9.f, -7.f};
  glm::vec3 lookOffset{0.f, 0.5f, 0.f};
  float smoothing = 6.f;  // per second; 0 sticks to the target

 protected:
  void OnLateUpdate() override;

 private:
  bool placed_ = false;
};

}  // namespace haunt
