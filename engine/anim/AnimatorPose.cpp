/*
 * Turns a clip phase and a state's curve into a local offset, rotation and scale, then composes
 * these into one matrix, keeping no state between frames.
 */
#include "engine/anim/AnimatorPose.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace haunt {

HAUNT_REGISTER(AnimatorPoseCurve) {
  t.Field("bob", &AnimatorPoseCurve::bob);
  t.Field("bobCycles", &AnimatorPoseCurve::bobCycles);
  t.Field("tilt", &AnimatorPoseCurve::tilt);
  t.Field("sway", &AnimatorPoseCurve::sway);
  t.Field("scale", &AnimatorPoseCurve::scale);
  t.Field("pulse", &AnimatorPoseCurve::pulse);
}

AnimatorPose AnimatorPose::Evaluate(const AnimatorPoseCurve& c, float phase) {
  constexpr float kTwoPi = 6.28318530718f;
  // 0 at the start of each bob, 1 at its top, smooth at both ends.
  const float up = 0.5f - 0.5f * std::cos(phase * c.bobCycles * kTwoPi);
  // With bobCycles 2 and phase 0.25 the cosine is -1, so up is 1 and the offset is the full bob.
  AnimatorPose p;
  p.offset = glm::vec3(0, c.bob * up, 0);
  const float roll = c.sway * std::sin(phase * kTwoPi);
  p.rotation = glm::quat(glm::radians(glm::vec3(c.tilt, 0, roll)));
  p.scale = c.scale * (1 + c.pulse * up);
  return p;
}

glm::mat4 AnimatorPose::Matrix() const {
  // Scales first, then rotates, then translates, so the offset is neither scaled nor turned.
  return glm::translate(glm::mat4(1), offset) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), scale);
}

}  // namespace haunt
