/*
 * Runs one attack as a coroutine that walks a state from Ready, through waiting for the blow, to
 * cool-down and back. Two clocks meet in that state: the routine's own waits, and the animator's
 * attack moment, which arrives through an event. TryAttack starts both, and a moment counts only
 * while the routine still waits for it. Weapon kinds replace the routine, the moment handler or
 * the hit query and reuse the shared steps.
 */
#include "game/combat/Weapon.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/combat/TargetsRadar.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(Weapon) {
  t.Field("attackDuration", &Weapon::attackDuration).Exposed("Combat/Weapon");
  t.Field("attackDelay", &Weapon::attackDelay).Exposed("Combat/Weapon");
  t.Field("damage", &Weapon::damage).Exposed("Combat/Weapon");
  t.Field("OnAttackStartFx", &Weapon::OnAttackStartFx);
  t.Field("OnDamageMomentFx", &Weapon::OnDamageMomentFx);
  t.Field("OnFireEndFx", &Weapon::OnFireEndFx);
  t.Method("StopAttack", &Weapon::StopAttack);
}

namespace {
constexpr float kDirectHitRadius = 0.1f;
}

void Weapon::OnCreate() {
  unitAnimatorController =
      Ref<UnitAnimatorController>(gameObject().GetComponentInChildren<UnitAnimatorController>());
  if (UnitAnimatorController* a = unitAnimatorController.Get())
    a->OnAttackMoment.Add(this, &Weapon::DamageMoment);
}

void Weapon::OnDestroy() {
  if (UnitAnimatorController* a = unitAnimatorController.Get())
    a->OnAttackMoment.Remove(this, &Weapon::DamageMoment);
}

// Deactivation ends the attack routine; a weapon left busy would never attack again. Quietly,
// since this also runs on the way to destruction.
void Weapon::OnDisable() {
  StopAllRoutines();
  state_ = WeaponState::Ready;
}

void Weapon::ChangeWeaponState(WeaponState changedState) {
  if (changedState == state_) return;
  // Stored before the event, so a listener that reads State() sees the new value.
  state_ = changedState;
  OnStateChanged(changedState);
}

void Weapon::TryAttack(GameObject* attackTarget) {
  // A request made during an attack or its cool-down is dropped, not queued.
  if (state_ != WeaponState::Ready) return;
  target = Ref<GameObject>(attackTarget);
  StartRoutine(AttackRoutine());
  if (UnitAnimatorController* a = unitAnimatorController.Get()) a->Attack();
}

// Skips the cool-down: the weapon is Ready at once, and OnAttackEnd is raised without OnFireEnd.
void Weapon::StopAttack() {
  if (state_ != WeaponState::WaitingAttackMoment) return;
  // The routine must die first; left running, its later EndFire would push a newly started attack
  // into Idle.
  StopAllRoutines();
  ChangeWeaponState(WeaponState::Ready);
  OnAttackEnd();
}

void Weapon::BeginAttack() {
  ChangeWeaponState(WeaponState::WaitingAttackMoment);
  OnAttackStart();
  OnAttackStartFx.Invoke();
}

void Weapon::EndFire() {
  ChangeWeaponState(WeaponState::Idle);
  OnFireEnd();
  OnFireEndFx.Invoke();
}

void Weapon::FinishAttack() {
  ChangeWeaponState(WeaponState::Ready);
  OnAttackEnd();
}

// With the default times of 1 and 1, a moment is accepted during the first second, Idle fills the
// next, and Ready returns after two.
Routine Weapon::AttackRoutine() {
  BeginAttack();
  co_await WaitForSeconds(attackDuration);
  EndFire();
  co_await WaitForSeconds(attackDelay);
  FinishAttack();
}

void Weapon::DamageMoment() {
  // Drops a second moment in the same attack, and one that comes after attackDuration has run out.
  if (state_ != WeaponState::WaitingAttackMoment) return;
  ChangeWeaponState(WeaponState::WaitingFireEnd);
  // With the target gone the moment is still used up, but no damage moment is raised.
  if (GameObject* t = target.Get()) RaiseDamageMoment(t->transform().position());
}

void Weapon::RaiseDamageMoment(glm::vec3 point) {
  OnDamageMoment(point);
  OnDamageMomentFx.Invoke();
}

std::vector<GameObject*> Weapon::FindTargets(glm::vec3 point, LayerMask layerMask) {
  return FirstInSphere(point, kDirectHitRadius, layerMask);
}

std::vector<GameObject*> Weapon::FirstInSphere(glm::vec3 point, float radius, LayerMask layerMask) {
  std::vector<Collider*> found = world().GetSystem<PhysicsWorld>().OverlapSphere(point, radius, layerMask);
  if (found.empty()) return {};
  // The body, as the radars see it: a character's Hitpoints sit with its body, not its limbs.
  return {TargetsRadar::ResolveTarget(*found.front())};
}

std::string Weapon::ReportState() const {
  switch (state_) {
    case WeaponState::Ready:
      return "Ready";
    case WeaponState::WaitingAttackMoment:
      return "WaitingAttackMoment";
    case WeaponState::WaitingFireEnd:
      return "WaitingFireEnd";
    case WeaponState::Idle:
      return "Idle";
  }
  return "";
}

}  // namespace haunt
