#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace haunt {

class CameraFraming;

// Keeps the camera at `offset` from the ghost, looking at it. With the default offset the camera
// is behind the ghost's root (−z), so a model turned about 180° faces it. While the level has a
// CameraFraming, its offsets replace these and the focus stays inside its box.
class CameraRig : public Component {
  HAUNT_TYPE(CameraRig, Component)
 public:
  Ref<GameObject> target;  // the ghost when none
  glm::vec3 offset{0.f, 9.f, -7.f};
  glm::vec3 lookOffset{0.f, 0.5f, 0.f};
  float smoothing = 6.f;  // per second; 0 sticks to the target
  // The level's framing, set when it comes up; the camera then jumps to the framed view.
  void SetFraming(CameraFraming* f);
  CameraFraming* framing() const { return framing_.Get(); }

 protected:
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  float WiderView(const CameraFraming& frame) const;

  bool placed_ = false;
  Ref<CameraFraming> framing_;
};

}  // namespace haunt
