#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace haunt {

class Animator;
class NavAgent;

// The animation commands of a walking character over the animator's named parameters, the speed
// parameter fed from the navigation agent each frame, and the clips' attack and death events.
class UnitAnimatorController : public Component {
  HAUNT_TYPE(UnitAnimatorController, Component)
 public:
  float runSpeedMinRatio = 0.1f;

  Event<> OnAttackMoment;
  Event<> OnAttackEnd;
  Event<> OnDieEnd;

  void Stop();
  void Idle();
  void Walk();
  void Run();
  void Terrify();
  void Attack();
  void Die();

  // Called by the clips' events, by name.
  void AttackMoment() { OnAttackMoment(); }
  void AttackEnd() { OnAttackEnd(); }
  void DieEnd() { OnDieEnd(); }

  Animator* animator() const;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void ResetTriggers();
  Ref<Animator> anim;
  Ref<NavAgent> navAgent;
  int32_t moveSpeedId = 0, idleId = 0, walkId = 0, runId = 0, attackId = 0, dieId = 0, terrifyId = 0;
};

}  // namespace haunt
