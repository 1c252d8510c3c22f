#include "engine/input/VirtualStick.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace haunt {

bool VirtualStick::pressed() const {
  return active_ && glm::length(value_) > pressThreshold;
}

void VirtualStick::SetActive(bool on) {
  active_ = on;
  // A stick switched off lets go of its finger; switched back on, it waits for a new one.
  finger_ = -1;
  value_ = glm::vec2(0.f);
}

glm::vec2 VirtualStick::Shape(glm::vec2 raw) const {
  float len = glm::length(raw);
  if (len <= 0.f) return glm::vec2(0.f);
  if (len > 1.f) raw /= len, len = 1.f;
  if (deadZone <= 0.f) return raw;
  if (len <= deadZone || deadZone >= 1.f) return glm::vec2(0.f);
  return raw / len * ((len - deadZone) / (1.f - deadZone));
}

void VirtualStick::FingerDown(int id, glm::vec2 pos) {
  if (!active_ || finger_ >= 0) return;
  finger_ = id;
  centre_ = pos;
  value_ = glm::vec2(0.f);
}

void VirtualStick::FingerMove(int id, glm::vec2 pos) {
  if (!active_ || id != finger_) return;
  const float r = radius();
  value_ = r > 0.f ? Shape((pos - centre_) / r) : glm::vec2(0.f);
}

void VirtualStick::FingerUp(int id) {
  if (!active_ || id != finger_) return;
  finger_ = -1;
  value_ = glm::vec2(0.f);
}

void VirtualStick::SetValue(glm::vec2 v) {
  if (!active_) return;
  // A NaN would pass every clamp and reach the game as a direction.
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = glm::vec2(0);
  value_ = Shape(v);
}

}  // namespace haunt
