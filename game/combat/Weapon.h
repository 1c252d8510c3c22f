#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookList.h"
#include "engine/core/StateReport.h"
#include "engine/physics/LayerMask.h"

namespace haunt {

class UnitAnimatorController;

// One attack at a time: TryAttack starts it (and the animation's attack), the animation's attack
// moment marks where the blow lands (OnDamageMoment at the target), the attack lasts
// attackDuration and is followed by attackDelay of cool-down. Busy means the attack has started
// and its duration has not run out; only an attack still waiting for its moment can be stopped.
class Weapon : public Component, public StateReport {
  HAUNT_TYPE(Weapon, Component)
 public:
  enum class WeaponState { Ready = 0, WaitingAttackMoment = 1, WaitingFireEnd = 2, Idle = 3 };

  float attackDuration = 1.f;
  float attackDelay = 1.f;
  float damage = 1.f;

  Event<WeaponState> OnStateChanged;
  Event<> OnAttackStart;
  Event<glm::vec3> OnDamageMoment;
  Event<> OnFireEnd;
  Event<> OnAttackEnd;
  // Fired beside OnAttackStart, OnDamageMoment and OnFireEnd.
  HookList OnAttackStartFx;
  HookList OnDamageMomentFx;
  HookList OnFireEndFx;

  WeaponState State() const { return state_; }
  bool IsBusy() const {
    return state_ == WeaponState::WaitingAttackMoment || state_ == WeaponState::WaitingFireEnd;
  }
  void TryAttack(GameObject* target);
  void StopAttack();
  // What a hit at `point` touches on the mask's layers: the first body found, or nothing.
  virtual std::vector<GameObject*> FindTargets(glm::vec3 point, LayerMask layerMask);

  std::string ReportState() const override;

 protected:
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  virtual Routine AttackRoutine();
  // The animation's attack moment for a direct hit.
  virtual void DamageMoment();
  void ChangeWeaponState(WeaponState changedState);
  // Calls OnDamageMoment and its effect hook.
  void RaiseDamageMoment(glm::vec3 point);
  // The hit query shared by the weapon kinds.
  std::vector<GameObject*> FirstInSphere(glm::vec3 point, float radius, LayerMask layerMask);
  // Steps 1 and 3 of every attack routine, around the kind's own middle.
  void BeginAttack();
  void EndFire();
  void FinishAttack();

  Ref<GameObject> target;
  Ref<UnitAnimatorController> unitAnimatorController;

 private:
  WeaponState state_ = WeaponState::Ready;
};

}  // namespace haunt
