/*
 * Pushes the level's framing to the camera rigs already present when it is enabled, and limits the
 * focus point they follow to its box.
 */
#include "game/ghost/CameraFraming.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/ghost/CameraRig.h"

namespace haunt {

HAUNT_REGISTER(CameraFraming) {
  t.Field("offset", &CameraFraming::offset);
  t.Field("lookOffset", &CameraFraming::lookOffset);
  t.Field("focusMin", &CameraFraming::focusMin);
  t.Field("focusMax", &CameraFraming::focusMax);
  t.Field("designAspect", &CameraFraming::designAspect);
}

glm::vec3 CameraFraming::Clamp(glm::vec3 focus, float narrowX) const {
  // std::clamp needs lo <= hi, so crossed sides take the middle instead: sides of -4 and 4
  // narrowed by 5 become 1 and -1, giving 0.
  auto keep = [](float v, float lo, float hi) { return lo <= hi ? std::clamp(v, lo, hi) : (lo + hi) * 0.5f; };
  return {keep(focus.x, focusMin.x + narrowX, focusMax.x - narrowX), focus.y,
          keep(focus.z, focusMin.y, focusMax.y)};
}

// The level arrives after the camera: it hands itself to the rigs already there.
void CameraFraming::OnEnable() {
  for (CameraRig* rig : world().FindObjectsOfType<CameraRig>()) rig->SetFraming(this);
}

}  // namespace haunt
