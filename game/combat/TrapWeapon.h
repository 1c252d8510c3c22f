#pragma once
#include "game/combat/Weapon.h"

namespace haunt {

class HunterTrap;

// A weapon that throws its trap at the ghost's position when the attack duration ends (whatever
// the weapon's target is).
class TrapWeapon : public Weapon {
  HAUNT_TYPE(TrapWeapon, Weapon)
 public:
  Ref<HunterTrap> _trap;

 protected:
  Routine AttackRoutine() override;
};

}  // namespace haunt
