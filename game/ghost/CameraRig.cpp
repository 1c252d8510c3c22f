#include "game/ghost/CameraRig.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/ghost/CameraFraming.h"
#include "game/ghost/PlayerInstance.h"

namespace haunt {

HAUNT_REGISTER(CameraRig) {
  t.Field("target", &CameraRig::target);
  t.Field("offset", &CameraRig::offset);
  t.Field("lookOffset", &CameraRig::lookOffset);
  t.Field("smoothing", &CameraRig::smoothing);
}

void CameraRig::SetFraming(CameraFraming* f) {
  framing_ = Ref<CameraFraming>(f);
  placed_ = false;
}

void CameraRig::OnStart() {
  if (!framing_.Get())
    if (CameraFraming* f = world().FindObjectOfType<CameraFraming>()) SetFraming(f);
}

// How much further to each side than the framing was set for this camera sees at its focus, on the
// screen it has (0 on one as narrow or narrower).
float CameraRig::WiderView(const CameraFraming& frame) const {
  const Camera* cam = GetComponent<Camera>();
  const glm::vec2 screen = world().GetSystem<Input>().screenSize();
  if (!cam || screen.x <= 0.f || screen.y <= 0.f) return 0.f;
  const float reach =
      glm::length(frame.offset - frame.lookOffset) * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
  return std::max(0.f, reach * (screen.x / screen.y - frame.designAspect));
}

void CameraRig::OnLateUpdate() {
  GameObject* go = target.Get();
  if (!go)
    if (PlayerInstance* ghost = PlayerInstance::Instance()) go = &ghost->gameObject();
  if (!go) return;
  const CameraFraming* frame = framing_.Get();
  if (frame && !frame->isActiveAndEnabled()) frame = nullptr;
  const glm::vec3 focus =
      frame ? frame->Clamp(go->transform().position(), WiderView(*frame)) : go->transform().position();
  const glm::vec3 off = frame ? frame->offset : offset;
  const glm::vec3 want = focus + off;
  Transform& t = transform();
  if (!placed_ || smoothing <= 0.f) {
    t.SetPosition(want);
    placed_ = true;
  } else {
    const float k = 1.f - std::exp(-smoothing * world().time().unscaledDeltaTime);
    t.SetPosition(t.position() + (want - t.position()) * k);
  }
  // Looking where the lagging camera's own focus is, not at the ghost itself, keeps the view's direction
  // fixed: aimed at the ghost, a sideways drift swung the steep view round and the walls tilted on screen.
  t.LookAt(t.position() - off + (frame ? frame->lookOffset : lookOffset));
}

}  // namespace haunt
