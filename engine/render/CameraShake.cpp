/*
 * Turns timed shake requests into a 2D view offset: Shake queues one, OnUpdate ages and drops
 * them, and offset reads the ages and clock without changing them.
 */
#include "engine/render/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace haunt {

HAUNT_REGISTER(CameraShake) {
  t.Field("frequency", &CameraShake::frequency);
}

void CameraShake::Shake(float amplitude, float duration) {
  // Turning away a zero duration keeps offset from dividing by it.
  if (amplitude <= 0 || duration <= 0) return;
  shakes_.push_back({amplitude, duration, 0});
}

void CameraShake::OnUpdate() {
  const float dt = world().time().deltaTime;
  clock_ += dt;
  for (Active& s : shakes_) s.age += dt;
  shakes_.erase(
      std::remove_if(shakes_.begin(), shakes_.end(), [](const Active& s) { return s.age >= s.duration; }),
      shakes_.end());
}

glm::vec2 CameraShake::offset() const {
  float a = 0;
  for (const Active& s : shakes_) {
    const float left = 1 - s.age / s.duration;
    // Squared fade: amplitude 0.4 halfway through its duration gives 0.4 * 0.5 * 0.5 = 0.1.
    a = std::max(a, s.amplitude * left * left);
  }
  if (a <= 0) return glm::vec2(0);
  // Two sines a little apart on each axis: an irregular wobble with no random draw.
  const float w = 6.2831853f * frequency * clock_;
  // The weights on each axis sum to 1, so neither component exceeds a.
  return a * glm::vec2(0.7f * std::sin(w) + 0.3f * std::sin(2.3f * w + 1.f),
                       0.6f * std::cos(1.3f * w) + 0.4f * std::sin(3.1f * w + 2.f));
}

}  // namespace haunt
