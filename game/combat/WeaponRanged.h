#pragma once
#include "game/combat/Weapon.h"

namespace haunt {

class Bullet;

// A weapon that fires a copy of bulletTemplate from firePoint at the attack moment; the damage
// moment is where the bullet triggers, whenever that is.
class WeaponRanged : public Weapon {
  HAUNT_TYPE(WeaponRanged, Weapon)
 public:
  Ref<GameObject> firePoint;
  Ref<Bullet> bulletTemplate;  // usually kept inactive; each copy is switched on

  std::vector<GameObject*> FindTargets(glm::vec3 point, LayerMask layerMask) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void FireMoment();
  void OnBulletTrigger(Bullet* bullet);

 private:
  std::vector<Ref<Bullet>> inFlight_;  // to unsubscribe from if the weapon goes first
};

}  // namespace haunt
