#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookList.h"

namespace haunt {

// A character's health: the configured hp is both the starting and the maximum health. Damage
// and healing clamp to 0..maxHp; dead means exactly 0, and a dead character takes neither.
class Hitpoints : public Component {
  HAUNT_TYPE(Hitpoints, Component)
 public:
  float hp = 10.f;
  float maxHp = 0.f;  // set to hp when the component is created

  Event<> OnTakeDamage;
  Event<> OnTakeHeal;
  Event<> OnDie;
  HookList OnDamageFx;
  HookList OnHealFx;
  HookList OnDieFx;

  float HP() const { return hp; }
  // Clamped to 0..maxHp, raises nothing: the only way back from death.
  void SetHP(float value);
  bool IsDead() const { return hp == 0.f; }
  // The attacker named by the most recent damage that named one.
  GameObject* lastAttacker() const { return lastAttacker_.Get(); }

  void TakeDamage(float damage, GameObject* attacker);
  void TakeHeal(float heal);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void DamageFx() { OnDamageFx.Invoke(); }
  void HealFx() { OnHealFx.Invoke(); }
  void DieFx() { OnDieFx.Invoke(); }
  Ref<GameObject> lastAttacker_;
};

}  // namespace haunt
