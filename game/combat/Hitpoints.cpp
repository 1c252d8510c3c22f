/*
 * Keeps health within 0..maxHp and reports changes through events, which also drive the configured
 * effects via handlers added in OnCreate.
 */
#include "game/combat/Hitpoints.h"

#include <algorithm>
#include <sstream>

#include "engine/core/World.h"
#include "engine/log/Logger.h"

namespace haunt {

HAUNT_REGISTER(Hitpoints) {
  t.Field("hp", &Hitpoints::hp).Exposed("Combat/Hitpoints");
  t.Field("maxHp", &Hitpoints::maxHp).NotSerialized().ReadOnly().Exposed("Combat/Hitpoints");
  t.Field("OnDamageFx", &Hitpoints::OnDamageFx);
  t.Field("OnHealFx", &Hitpoints::OnHealFx);
  t.Field("OnDieFx", &Hitpoints::OnDieFx);
}

void Hitpoints::OnCreate() {
  // Written as a negation so that NaN is caught too, since any comparison with NaN is false.
  if (!(hp > 0.f)) {
    std::ostringstream m;
    m << "Hitpoints on \"" << gameObject().name() << "\" starts with hp " << hp
      << "; give it a positive hp (it starts dead)";
    world().log().Warning(m.str());
    hp = 0.f;
  }
  maxHp = hp;
  OnTakeDamage.Add(this, &Hitpoints::DamageFx);
  OnTakeHeal.Add(this, &Hitpoints::HealFx);
  OnDie.Add(this, &Hitpoints::DieFx);
}

void Hitpoints::OnDestroy() {
  OnTakeDamage.Remove(this, &Hitpoints::DamageFx);
  OnTakeHeal.Remove(this, &Hitpoints::HealFx);
  OnDie.Remove(this, &Hitpoints::DieFx);
}

void Hitpoints::SetHP(float value) {
  hp = std::clamp(value, 0.f, maxHp);
}

void Hitpoints::TakeDamage(float damage, GameObject* attacker) {
  if (IsDead()) return;
  // Clamping makes the exact test in IsDead work: 3 hp minus 5 damage gives 0, not -2.
  hp = std::clamp(hp - damage, 0.f, maxHp);
  // Recorded before the events, so their listeners can already ask who struck.
  if (attacker) lastAttacker_ = Ref<GameObject>(attacker);
  OnTakeDamage();
  // Tested after OnTakeDamage, so a listener that restores health through SetHP prevents OnDie.
  if (IsDead()) OnDie();
}

void Hitpoints::TakeHeal(float heal) {
  if (IsDead()) return;
  hp = std::clamp(hp + heal, 0.f, maxHp);
  OnTakeHeal();
}

}  // namespace haunt
