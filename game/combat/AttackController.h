#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace haunt {

class NavAgent;
class TargetsRadar;
class UnitAnimatorController;
class Weapon;

// A character's combat loop. Once enabled, at the end of every physics tick it picks the sign
// radar's nearest target (keeping the current one unless the new one is clearly closer), follows
// it with the navigation agent while it is out of the attack radar, and inside it turns to face
// it and asks the weapon to attack. The weapon's damage moments hit what is found at the point on
// the attack radar's layers.
class AttackController : public Component {
  HAUNT_TYPE(AttackController, Component)
 public:
  static constexpr float ATTACK_RANGE_JITTER = 0.1f;  // striking range grows this much while attacking
  static constexpr float ATTACK_ANGLE = 1.f;          // degrees of facing error an attack may start at
  // A new target must be closer than the current one by more than this (squared distances).
  static constexpr float TARGET_SWITCH_MARGIN = 0.25f;

  bool enableOnAwake = false;
  Ref<TargetsRadar> signRadiusRadar;
  Ref<TargetsRadar> attackRadiusRadar;
  Ref<Weapon> weapon;  // when left empty, the Weapon on the same object

  Event<> OnTargetChange;
  Event<const std::vector<GameObject*>&> OnDealDamage;
  Event<> OnKillTarget;
  Event<> OnHaveNoTargets;

  void Enable();
  void Disable();
  void StopAttack();
  GameObject* Target() const { return target_.Get(); }
  float defaultAttackRange() const { return defaultAttackRange_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  virtual void ApplyDamage(glm::vec3 point);

 private:
  enum class Handler { None, Follow, Attack };
  Routine UpdateRoutine();
  void UpdateTarget();
  void UpdateHandler();
  void FollowHandler();
  void AttackHandler();
  void SetAttackJitter(bool condition);
  // A target that leaves the sign radar is dropped at once, without OnTargetChange.
  void TargetLost(GameObject* target);
  float SqrDistanceTo(const GameObject& o) const;

  Ref<GameObject> target_;
  Handler operateHandler_ = Handler::None;
  Ref<NavAgent> navAgent;
  Ref<UnitAnimatorController> unitAnimatorController;
  float defaultAttackRange_ = 0.f;
  bool jitter_ = false;
  RoutineHandle update_;
  // What OnCreate subscribed to, so OnDestroy unsubscribes from the same objects.
  Ref<Weapon> subscribedWeapon_;
  Ref<TargetsRadar> subscribedRadar_;
};

}  // namespace haunt
