/*
 * Runs combat as a loop over physics ticks: UpdateTarget chooses whom to fight, UpdateHandler
 * chooses between following and attacking from the two radars, and the matching handler then acts.
 * Damage comes separately, when the weapon's damage moment calls ApplyDamage. A busy weapon
 * freezes the choice of handler but not of target. Enable starts the loop and Disable resets its
 * state, so the pair can be repeated.
 */
#include "game/combat/AttackController.h"

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/log/Logger.h"
#include "game/combat/Hitpoints.h"
#include "game/combat/TargetsRadar.h"
#include "game/combat/Weapon.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AttackController) {
  t.Field("enableOnAwake", &AttackController::enableOnAwake);
  t.Field("signRadiusRadar", &AttackController::signRadiusRadar);
  t.Field("attackRadiusRadar", &AttackController::attackRadiusRadar);
  t.Field("weapon", &AttackController::weapon);
  t.Method("Enable", &AttackController::Enable);
  t.Method("Disable", &AttackController::Disable);
  t.Method("StopAttack", &AttackController::StopAttack);
}

void AttackController::OnCreate() {
  navAgent = Ref<NavAgent>(GetComponent<NavAgent>());
  unitAnimatorController =
      Ref<UnitAnimatorController>(gameObject().GetComponentInChildren<UnitAnimatorController>());
  if (!weapon) weapon = Ref<Weapon>(GetComponent<Weapon>());
  if (!weapon || !signRadiusRadar || !attackRadiusRadar)
    world().log().Warning(
        "AttackController on \"" + gameObject().name() +
        "\" needs a weapon (a Weapon on its object), signRadiusRadar and attackRadiusRadar; "
        "set them (it does nothing)");
  if (Weapon* w = weapon.Get()) w->OnDamageMoment.Add(this, &AttackController::ApplyDamage);
  if (TargetsRadar* r = signRadiusRadar.Get()) r->OnTargetExit.Add(this, &AttackController::TargetLost);
  // Both references are public and may be reassigned later; these copies keep OnDestroy working on
  // the objects subscribed to here.
  subscribedWeapon_ = weapon;
  subscribedRadar_ = signRadiusRadar;
  if (enableOnAwake) Enable();
}

void AttackController::OnDestroy() {
  if (Weapon* w = subscribedWeapon_.Get()) w->OnDamageMoment.Remove(this, &AttackController::ApplyDamage);
  if (TargetsRadar* r = subscribedRadar_.Get()) r->OnTargetExit.Remove(this, &AttackController::TargetLost);
}

void AttackController::Enable() {
  // Already running: a second loop would make two passes a tick and read the jittered radius.
  if (update_.running()) return;
  // Every later radius is computed from this value, so it must be read while the radar is free of
  // the attack bonus.
  if (TargetsRadar* r = attackRadiusRadar.Get()) defaultAttackRange_ = r->radius();
  update_ = StartRoutine(UpdateRoutine());
}

void AttackController::Disable() {
  // Comes before the routines stop and restores the plain attack radius, so the next Enable reads
  // the true range.
  StopAttack();
  StopAllRoutines();
  update_ = {};
}

void AttackController::StopAttack() {
  if (Weapon* w = weapon.Get()) w->StopAttack();
  SetAttackJitter(false);
  target_ = nullptr;
  operateHandler_ = Handler::None;
}

Routine AttackController::UpdateRoutine() {
  co_await FixedTick();
  co_await FixedTick();
  for (;;) {
    UpdateTarget();
    UpdateHandler();
    if (operateHandler_ == Handler::Follow) FollowHandler();
    if (operateHandler_ == Handler::Attack) AttackHandler();
    co_await FixedTick();
  }
}

// Clearing the target here makes the next UpdateTarget start from none, so it takes the nearest
// target without the switch margin.
void AttackController::TargetLost(GameObject* lost) {
  if (lost && target_.Get() == lost) target_ = nullptr;
}

float AttackController::SqrDistanceTo(const GameObject& o) const {
  glm::vec3 d = o.transform().position() - transform().position();
  return glm::dot(d, d);
}

void AttackController::UpdateTarget() {
  TargetsRadar* sign = signRadiusRadar.Get();
  Weapon* w = weapon.Get();
  // Reads null for a destroyed target as well, so losing one that way with no replacement raises
  // no OnTargetChange.
  GameObject* old = target_.Get();
  if (!sign || !sign->HasAnyTarget()) {
    target_ = nullptr;
  } else {
    GameObject* nearest = sign->GetNearestTarget();
    if (!old)
      target_ = Ref<GameObject>(nearest);
    else if (nearest != old && SqrDistanceTo(*old) - SqrDistanceTo(*nearest) > TARGET_SWITCH_MARGIN)
      target_ = Ref<GameObject>(nearest);
  }
  if (target_.Get() != old) {
    if (w) w->StopAttack();
    OnTargetChange();
  }
  // Raised again on every tick without a target while the weapon is idle, so listeners must cope
  // with repeats.
  if (!target_ && !(w && w->IsBusy())) OnHaveNoTargets();
}

// Animations and the radius change only when the handler changes; the early returns keep Idle or
// Run from being called again each tick. The attack radar is asked first, so a target inside both
// radars is attacked, not followed.
void AttackController::UpdateHandler() {
  Weapon* w = weapon.Get();
  if (w && w->IsBusy()) return;
  GameObject* t = target_.Get();
  UnitAnimatorController* anim = unitAnimatorController.Get();
  TargetsRadar* attackRadar = attackRadiusRadar.Get();
  TargetsRadar* sign = signRadiusRadar.Get();
  if (!t) {
    if (operateHandler_ == Handler::None) return;
    SetAttackJitter(false);
    operateHandler_ = Handler::None;
    if (anim) anim->Idle();
  } else if (attackRadar && attackRadar->HasTarget(t)) {
    if (operateHandler_ == Handler::Attack) return;
    SetAttackJitter(true);
    operateHandler_ = Handler::Attack;
    if (anim) anim->Idle();
  } else if (sign && sign->HasTarget(t)) {
    if (operateHandler_ == Handler::Follow) return;
    SetAttackJitter(false);
    operateHandler_ = Handler::Follow;
    if (anim) anim->Run();
  }
}

// Only a change touches the radius, so a Disable before any Enable leaves the radar as it is.
void AttackController::SetAttackJitter(bool condition) {
  // The wider radius while attacking keeps a target at the edge from flipping the handler: with a
  // range of 2, attacking holds out to 2.1, and following resumes the plain 2.
  if (condition == jitter_) return;
  jitter_ = condition;
  if (TargetsRadar* r = attackRadiusRadar.Get())
    r->SetRadius(defaultAttackRange_ + (condition ? ATTACK_RANGE_JITTER : 0.f));
}

void AttackController::FollowHandler() {
  if (GameObject* t = target_.Get())
    if (NavAgent* agent = navAgent.Get()) agent->MoveToTarget(t);
}

void AttackController::AttackHandler() {
  GameObject* t = target_.Get();
  Weapon* w = weapon.Get();
  if (!t || !w || w->IsBusy()) return;
  glm::vec3 own = transform().position();
  glm::vec3 at = t->transform().position();
  // Taking the target's height from the attacker leaves a purely horizontal direction, so height
  // differences don't count as facing error.
  glm::vec3 direction = glm::vec3(at.x, own.y, at.z) - own;
  if (NavAgent* agent = navAgent.Get()) agent->TurnInDirection(direction);
  // A target straight above or below has no direction to face: it is faced already.
  float angle = 0.f;
  if (glm::dot(direction, direction) > 1e-8f) {
    glm::vec3 forward = transform().forward();
    // The ratio of cross to dot cancels the vectors' lengths, so direction needs no normalising.
    // Facing +z with the target at (1, 0, 1) gives atan2(1, 1), or 45 degrees, and the attack
    // waits.
    angle =
        glm::degrees(std::atan2(glm::length(glm::cross(direction, forward)), glm::dot(direction, forward)));
  }
  if (angle <= ATTACK_ANGLE) w->TryAttack(t);
}

void AttackController::ApplyDamage(glm::vec3 point) {
  Weapon* w = weapon.Get();
  TargetsRadar* attackRadar = attackRadiusRadar.Get();
  if (!target_ || !w || !attackRadar) return;
  // Held as Refs because damage listeners may destroy objects that are still waiting in this list.
  std::vector<Ref<GameObject>> hits;
  for (GameObject* hit : w->FindTargets(point, attackRadar->GetTargetsLayerMask())) hits.emplace_back(hit);
  for (const auto& ref : hits) {
    GameObject* hit = ref.Get();
    Hitpoints* hp = hit ? hit->GetComponent<Hitpoints>() : nullptr;
    // Skipping the dead means OnKillTarget is raised only for a target that this blow finished.
    if (!hp || hp->IsDead()) continue;
    hp->TakeDamage(w->damage, &gameObject());
    if (hp->IsDead()) OnKillTarget();
  }
  if (hits.empty()) return;
  // Listeners of the kill may have destroyed what was hit: only live objects are passed on.
  std::vector<GameObject*> dealt;
  for (const auto& ref : hits)
    if (GameObject* hit = ref.Get()) dealt.push_back(hit);
  OnDealDamage(dealt);
}

}  // namespace haunt
