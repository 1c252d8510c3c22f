#include "game/combat/TargetsRadar.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/log/Logger.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace haunt {

HAUNT_REGISTER(TargetsRadar) {}

namespace {
// Characters live on these layers; a radar never looks at the rest.
constexpr int kFirstTargetLayer = 7;
constexpr int kLastTargetLayer = 15;
}  // namespace

void TargetsRadar::OnCreate() {
  for (SphereCollider* s : gameObject().GetComponents<SphereCollider>())
    if (s->isTrigger) {
      _collider = Ref<SphereCollider>(s);
      break;
    }
  if (!_collider)
    world().log().Warning(
        "TargetsRadar on \"" + gameObject().name() +
        "\" has no trigger SphereCollider; add one with isTrigger true (it senses nothing)");
}

float TargetsRadar::radius() const {
  SphereCollider* c = _collider.Get();
  return c ? c->radius : 0.f;
}

void TargetsRadar::SetRadius(float r) {
  if (SphereCollider* c = _collider.Get()) c->radius = r;
}

GameObject* TargetsRadar::ResolveTarget(Collider& collider) {
  if (Rigidbody* body = collider.attachedRigidbody()) return &body->gameObject();
  return &collider.gameObject();
}

bool TargetsRadar::Live(const Ref<GameObject>& target) {
  GameObject* go = target.Get();
  return go && go->activeInHierarchy();
}

void TargetsRadar::OnTriggerEnter(Collider& other) {
  TryAddTarget(ResolveTarget(other));
}
void TargetsRadar::OnTriggerLeave(Collider& other) {
  TryRemoveTarget(ResolveTarget(other));
}

void TargetsRadar::TryAddTarget(GameObject* target) {
  if (!target || HasTarget(target)) return;
  // A stale entry for the same object (deactivated, then back) gives way to the new arrival.
  std::erase_if(targets_, [target](const Ref<GameObject>& t) { return t.Get() == target; });
  targets_.emplace_back(target);
  OnTargetEnter(target);
}

void TargetsRadar::TryRemoveTarget(GameObject* target) {
  if (!target) return;
  auto it = std::find_if(targets_.begin(), targets_.end(),
                         [target](const Ref<GameObject>& t) { return t.Get() == target; });
  if (it == targets_.end()) return;
  targets_.erase(it);
  OnTargetExit(target);
}

void TargetsRadar::OnFixedUpdate() {
  // Physics sends no leave for a target that went away inside the sphere: drop it here, so
  // listeners hear of it. A destroyed one is reported as none.
  for (size_t i = 0; i < targets_.size();) {
    if (Live(targets_[i])) {
      ++i;
      continue;
    }
    GameObject* gone = targets_[i].Get();
    targets_.erase(targets_.begin() + long(i));
    OnTargetExit(gone);
  }
}

// Its sphere lost its pairs without leave reports; what it held may have gone meanwhile.
void TargetsRadar::OnDisable() {
  targets_.clear();
}

std::vector<GameObject*> TargetsRadar::TargetsInRadius() const {
  std::vector<GameObject*> out;
  out.reserve(targets_.size());
  for (const auto& t : targets_)
    if (Live(t)) out.push_back(t.Get());
  return out;
}

bool TargetsRadar::HasAnyTarget() const {
  return std::any_of(targets_.begin(), targets_.end(), Live);
}

bool TargetsRadar::HasTarget(const GameObject* target) const {
  if (!target) return false;
  return std::any_of(targets_.begin(), targets_.end(),
                     [target](const Ref<GameObject>& t) { return t.Get() == target && Live(t); });
}

GameObject* TargetsRadar::GetNearestTarget() const {
  const glm::vec3 here = transform().position();
  GameObject* best = nullptr;
  float bestDistance = 0.f;
  for (const auto& t : targets_) {
    if (!Live(t)) continue;
    glm::vec3 d = t->transform().position() - here;
    float sqr = glm::dot(d, d);
    if (!best || sqr < bestDistance) {
      best = t.Get();
      bestDistance = sqr;
    }
  }
  return best;
}

LayerMask TargetsRadar::GetTargetsLayerMask() const {
  PhysicsWorld& physics = world().GetSystem<PhysicsWorld>();
  const int own = gameObject().layer();
  LayerMask mask;
  for (int layer = kFirstTargetLayer; layer <= kLastTargetLayer; ++layer)
    if (!physics.IgnoresLayers(own, layer)) mask = mask | LayerMask::Of(layer);
  return mask;
}

}  // namespace haunt
