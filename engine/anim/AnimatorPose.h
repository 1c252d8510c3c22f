#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// A state's stand-in for skeletal motion: a bob, a lean, a sway and a pulse over the
// clip's cycle, which the renderer applies to the model on top of its transform.
struct AnimatorPoseCurve {
  HAUNT_STRUCT(AnimatorPoseCurve)
  float bob = 0;          // units up at the top of each bob
  float bobCycles = 1;    // bobs per clip cycle
  float tilt = 0;         // degrees of forward lean, held
  float sway = 0;         // degrees of side-to-side roll, one swing per cycle
  glm::vec3 scale{1.0f};  // held
  float pulse = 0;        // extra uniform scale at the top of each bob
};

// The pose offset for one frame, in the model's local space.
struct AnimatorPose {
  glm::vec3 offset{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1.0f};

  // `phase` is the fraction of the clip cycle, 0..1.
  static AnimatorPose Evaluate(const AnimatorPoseCurve& curve, float phase);
  glm::mat4 Matrix() const;
};

}  // namespace haunt
