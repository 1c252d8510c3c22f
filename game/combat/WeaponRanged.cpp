/*
 * Turns the animation's attack moment into a shot: a copy of the template bullet is placed,
 * switched on and sent at the target. The attack routine is the inherited one and does not wait
 * for the bullet, so a hit may be reported during cool-down or later. In-flight bullets are
 * remembered so that their events can be unhooked when the weapon is destroyed.
 */
#include "game/combat/WeaponRanged.h"

#include <algorithm>

#include "engine/assets/Instantiate.h"
#include "engine/core/World.h"
#include "engine/log/Logger.h"
#include "game/combat/Bullet.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(WeaponRanged) {
  t.Field("firePoint", &WeaponRanged::firePoint);
  t.Field("bulletTemplate", &WeaponRanged::bulletTemplate);
}

namespace {
constexpr float kBulletHitRadius = 1.f;
}

// The attack moment fires instead of hitting, so the direct hit is not subscribed.
void WeaponRanged::OnCreate() {
  unitAnimatorController =
      Ref<UnitAnimatorController>(gameObject().GetComponentInChildren<UnitAnimatorController>());
  if (UnitAnimatorController* a = unitAnimatorController.Get())
    a->OnAttackMoment.Add(this, &WeaponRanged::FireMoment);
}

void WeaponRanged::OnDestroy() {
  if (UnitAnimatorController* a = unitAnimatorController.Get())
    a->OnAttackMoment.Remove(this, &WeaponRanged::FireMoment);
  // A bullet can outlive the weapon, and its trigger would then call into a destroyed object.
  for (auto& b : inFlight_)
    if (Bullet* bullet = b.Get()) bullet->OnTrigger.Remove(this, &WeaponRanged::OnBulletTrigger);
  inFlight_.clear();
}

std::vector<GameObject*> WeaponRanged::FindTargets(glm::vec3 point, LayerMask layerMask) {
  return FirstInSphere(point, kBulletHitRadius, layerMask);
}

void WeaponRanged::FireMoment() {
  GameObject* aim = target.Get();
  if (State() != WeaponState::WaitingAttackMoment || !aim) return;
  // Changed before the template check, so a lost shot still uses up this attack's moment.
  ChangeWeaponState(WeaponState::WaitingFireEnd);
  Bullet* original = bulletTemplate.Get();
  if (!original) {
    world().log().Warning("WeaponRanged on \"" + gameObject().name() +
                          "\" has no bulletTemplate; set one to an object with a Bullet (the shot is lost)");
    return;
  }
  Transform& from = firePoint ? firePoint->transform() : transform();
  GameObject* copy = Instantiate(original->gameObject(), from.position(), from.rotation());
  if (!copy) return;
  copy->SetActive(true);
  Bullet* bullet = copy->GetComponent<Bullet>();
  if (!bullet) return;
  // Drops bullets that no longer exist, which keeps the list from growing with every shot.
  std::erase_if(inFlight_, [](const Ref<Bullet>& b) { return !b; });
  inFlight_.emplace_back(bullet);
  bullet->SetShooter(&gameObject());
  // Subscribed before Fire, so a trigger raised during that call is heard too.
  bullet->OnTrigger.Add(this, &WeaponRanged::OnBulletTrigger);
  bullet->Fire(&aim->transform());
}

void WeaponRanged::OnBulletTrigger(Bullet* bullet) {
  // Unsubscribing first gives each bullet one damage moment at most.
  bullet->OnTrigger.Remove(this, &WeaponRanged::OnBulletTrigger);
  RaiseDamageMoment(bullet->transform().position());
}

}  // namespace haunt
