#include "game/combat/CanonFX.h"

#include "engine/render/LightningBolt.h"

namespace haunt {

HAUNT_REGISTER(CanonFX) {
  t.Field("hitFX", &CanonFX::hitFX);
  t.Field("ActivateFX", &CanonFX::ActivateFX);
  t.Field("DeactivateFX", &CanonFX::DeactivateFX);
  t.Method("DeactivateCanon", &CanonFX::DeactivateCanon);
}

void CanonFX::OnCreate() {
  DeactivateCanon();
}

// At the first frame, not at creation: while the emitter's tree is being switched on, its
// children do not read as active yet.
void CanonFX::OnStart() {
  for (LightningBolt* bolt : gameObject().GetComponentsInChildren<LightningBolt>())
    lightnings_.emplace_back(bolt);
}

void CanonFX::ActivateCanon(Transform* t) {
  target_ = Ref<GameObject>(t ? &t->gameObject() : nullptr);
  ActivateFX.Invoke();
}

void CanonFX::DeactivateCanon() {
  target_ = nullptr;
  DeactivateFX.Invoke();
}

Transform* CanonFX::target() const {
  GameObject* t = target_.Get();
  return t ? &t->transform() : nullptr;
}

// Late, so the target has made this frame's move; the bolts rebuild after the late hooks.
void CanonFX::OnLateUpdate() {
  GameObject* t = target_.Get();
  if (!t) return;
  glm::vec3 hit = t->transform().position() + glm::vec3(0.f, transform().localPosition().y, 0.f);
  if (GameObject* fx = hitFX.Get()) fx->transform().SetPosition(hit);
  for (auto& b : lightnings_) {
    LightningBolt* bolt = b.Get();
    // A bolt whose end is the target itself already follows it; moving it would move the target.
    if (!bolt || bolt->endObject.Get() == t) continue;
    bolt->SetEnd(hit);
  }
}

}  // namespace haunt
