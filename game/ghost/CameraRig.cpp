/*
 * Places the camera at a fixed offset from its target in each late update and turns it to look
 * there; the first placement jumps, later ones ease in unless smoothing is off.
 */
#include "game/ghost/CameraRig.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ghost/PlayerInstance.h"

namespace haunt {

HAUNT_REGISTER(CameraRig) {
  t.Field("target", &CameraRig::target);
  t.Field("offset", &CameraRig::offset);
  t.Field("lookOffset", &CameraRig::lookOffset);
  t.Field("smoothing", &CameraRig::smoothing);
}

void CameraRig::OnLateUpdate() {
  GameObject* go = target.Get();
  if (!go)
    if (PlayerInstance* ghost = PlayerInstance::Instance()) go = &ghost->gameObject();
  if (!go) return;
  const glm::vec3 focus = go->transform().position();
  const glm::vec3 want = focus + offset;
  Transform& t = transform();
  if (!placed_ || smoothing <= 0.f) {
    t.SetPosition(want);
    placed_ = true;
  } else {
    // Closes the gap at the same rate whatever the frame rate: smoothing 6 at 1/60 s gives 1 -
    // exp(-0.1), about 0.095.
    const float k = 1.f - std::exp(-smoothing * world().time().unscaledDeltaTime);
    t.SetPosition(t.position() + (want - t.position()) * k);
  }
  t.LookAt(focus + lookOffset);
}

}  // namespace haunt
