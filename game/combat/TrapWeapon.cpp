#include "game/combat/TrapWeapon.h"

#include "engine/core/World.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/HunterTrap.h"

namespace haunt {

HAUNT_REGISTER(TrapWeapon) {
  t.Field("_trap", &TrapWeapon::_trap);
}

Routine TrapWeapon::AttackRoutine() {
  BeginAttack();
  co_await WaitForSeconds(attackDuration);
  // The trap goes where the ghost is now, whatever this attack aimed at.
  HunterTrap* trap = _trap.Get();
  PlayerInstance* ghost = PlayerInstance::Instance();
  if (trap && ghost) trap->Throw(ghost->transform().position());
  EndFire();
  co_await WaitForSeconds(attackDelay);
  FinishAttack();
}

}  // namespace haunt
