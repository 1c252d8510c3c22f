#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"

namespace haunt {

class SphereCollider;

// The objects inside the sphere trigger on the same object, in order of arrival. A target is the
// object of the rigid body a reporting collider belongs to (else the collider's own object), so
// all colliders of one body count once. Targets destroyed or deactivated inside the sphere get no
// leave report from physics: they are skipped at once and dropped, with OnTargetExit, at the next
// physics tick. A radar switched off forgets its targets (silently): physics reports them again
// when it is back.
class TargetsRadar : public Component {
  HAUNT_TYPE(TargetsRadar, Component)
 public:
  Event<GameObject*> OnTargetEnter;
  Event<GameObject*> OnTargetExit;

  // The sphere's radius (0 without a sphere). Setting it does not rescan: physics catches up.
  float radius() const;
  void SetRadius(float r);

  // Live targets only, in order of arrival.
  std::vector<GameObject*> TargetsInRadius() const;
  bool HasAnyTarget() const;
  bool HasTarget(const GameObject* target) const;
  // The closest live target to the radar's position; the earlier arrival wins a tie.
  GameObject* GetNearestTarget() const;
  // Layers 7..15 that the radar's own layer meets: what a weapon using this radar may hit.
  LayerMask GetTargetsLayerMask() const;

  // The object that stands for a collider's body.
  static GameObject* ResolveTarget(Collider& collider);

 protected:
  void OnCreate() override;
  void OnFixedUpdate() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;
  void TryAddTarget(GameObject* target);
  void TryRemoveTarget(GameObject* target);

 private:
  static bool Live(const Ref<GameObject>& target);
  Ref<SphereCollider> _collider;
  std::vector<Ref<GameObject>> targets_;
};

}  // namespace haunt
