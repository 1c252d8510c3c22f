#pragma once
#include "engine/core/Event.h"
#include "engine/core/HookList.h"
#include "engine/core/World.h"
#include "game/townsfolk/HunterState.h"

namespace haunt {

class HumanZone;
class HunterTrap;
class LightningBolt;

// The hunt proper: every 0.1 s the laser burns the ghost while it is in range and in sight, and the
// trap is thrown (after a wind-up, with a cool-down) while it is within throwing range; otherwise
// the hunter runs after it. It gives up when the ghost leaves the follow zone.
class AttackHunterState : public HunterState {
  HAUNT_TYPE(AttackHunterState, HunterState)
 public:
  // Shared by every hunter: each OnLaserFire is followed by exactly one OnLaserOff of the same hunter.
  static Event<>& OnLaserFire() { return World::Current().Statics<Lasers>().fire; }
  static Event<>& OnLaserOff() { return World::Current().Statics<Lasers>().off; }

  Ref<HumanZone> _followZone;
  Ref<HumanZone> _laserZone;
  Ref<HumanZone> _trapZone;
  Ref<HunterTrap> _trap;
  Ref<LightningBolt> _laser;
  float _dropCulldown = 2.f;
  float _dropDelay = 0.5f;
  HookList OnAttackFx;
  HookList OnDropStartFx;  // the wind-up of a throw begins (the trap's landing spot can be shown)
  HookList OnLaserStartFx;  // next to OnLaserFire: the burn begins
  HookList OnLaserEndFx;    // next to OnLaserOff

  void StartState() override;
  void EndState() override;
  bool isLaserFire() const { return _isLaserFire; }

 protected:
  void Init() override;
  void OnDestroy() override;

 private:
  struct Lasers {
    Event<> fire;
    Event<> off;
  };
  bool IsReadyToAttack() const;
  void Patrol();
  void CollapseLaser();
  void LaserOff();
  void LaserStep();
  void TrapStep();
  Routine AttackRoutine();
  Routine Drop();

  bool _isLaserFire = false;
  float _lastAttackTime = 0.f;
  bool subscribed_ = false;
};

}  // namespace haunt
