/*
 * Turns movement and combat commands into writes to an Animator's parameters, and feeds it a speed
 * taken from the navigation agent. OnCreate finds both components and hashes the parameter names,
 * so it has to run before any command has an effect. A command first clears the Idle, Attack and
 * Die triggers, then sets its own. Walk and Run are bools that hold until another command changes
 * them, while the rest are triggers.
 */
#include "game/townsfolk/UnitAnimatorController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "game/townsfolk/NavAgent.h"

namespace haunt {

// The method strings are the names by which the clips' events reach these handlers, so they must
// match the event functions in the animation data.
HAUNT_REGISTER(UnitAnimatorController) {
  t.Field("runSpeedMinRatio", &UnitAnimatorController::runSpeedMinRatio);
  t.Method("AttackMoment", &UnitAnimatorController::AttackMoment);
  t.Method("AttackEnd", &UnitAnimatorController::AttackEnd);
  t.Method("DieEnd", &UnitAnimatorController::DieEnd);
}

Animator* UnitAnimatorController::animator() const {
  return anim.Get();
}

void UnitAnimatorController::OnCreate() {
  anim = Ref<Animator>(GetComponent<Animator>());
  navAgent = Ref<NavAgent>(gameObject().GetComponentInParent<NavAgent>(true));
  moveSpeedId = Animator::StringToHash("MoveSpeed");
  idleId = Animator::StringToHash("Idle");
  walkId = Animator::StringToHash("Walk");
  runId = Animator::StringToHash("Run");
  attackId = Animator::StringToHash("Attack");
  dieId = Animator::StringToHash("Die");
  terrifyId = Animator::StringToHash("Terrify");
}

// The floor keeps the speed parameter above zero when the agent stands: with the default 0.1, a
// ratio of 0.03 is written as 0.1 and 1.4 as 1. runSpeedMinRatio must not exceed 1, since
// std::clamp needs ordered bounds.
void UnitAnimatorController::OnUpdate() {
  Animator* a = anim.Get();
  NavAgent* agent = navAgent.Get();
  if (!a || !agent) return;
  a->SetFloat(moveSpeedId, std::clamp(agent->RelativeVelocity(), runSpeedMinRatio, 1.f), "MoveSpeed");
}

void UnitAnimatorController::ResetTriggers() {
  if (Animator* a = anim.Get()) {
    a->ResetTrigger(idleId, "Idle");
    a->ResetTrigger(attackId, "Attack");
    a->ResetTrigger(dieId, "Die");
  }
}

void UnitAnimatorController::Stop() {
  ResetTriggers();
  if (Animator* a = anim.Get()) {
    a->SetBool(walkId, false, "Walk");
    a->SetBool(runId, false, "Run");
  }
}

void UnitAnimatorController::Idle() {
  Stop();
  if (Animator* a = anim.Get()) a->SetTrigger(idleId, "Idle");
}

void UnitAnimatorController::Walk() {
  ResetTriggers();
  if (Animator* a = anim.Get()) {
    a->SetTrigger(idleId, "Idle");
    a->SetBool(runId, false, "Run");
    a->SetBool(walkId, true, "Walk");
  }
}

void UnitAnimatorController::Run() {
  ResetTriggers();
  if (Animator* a = anim.Get()) {
    a->SetTrigger(idleId, "Idle");
    a->SetBool(walkId, false, "Walk");
    a->SetBool(runId, true, "Run");
  }
}

void UnitAnimatorController::Terrify() {
  Stop();
  if (Animator* a = anim.Get()) a->SetTrigger(terrifyId, "Terrify");
}

// Leaves the Walk and Run bools as they are, unlike Idle and Terrify, which clear them through
// Stop.
void UnitAnimatorController::Attack() {
  ResetTriggers();
  if (Animator* a = anim.Get()) a->SetTrigger(attackId, "Attack");
}

void UnitAnimatorController::Die() {
  ResetTriggers();
  if (Animator* a = anim.Get()) a->SetTrigger(dieId, "Die");
}

}  // namespace haunt
