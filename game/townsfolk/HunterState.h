#pragma once
#include <glm/vec2.hpp>

#include "game/townsfolk/Npc.h"
#include "game/townsfolk/NpcState.h"

namespace haunt {

class HumanZone;
class HunterState;

// A ghost hunter: patrols until its radar picks the ghost up, closes in, and attacks with a laser
// that slows the ghost and a trap that catches it.
class Hunter : public Npc<HunterState> {
  HAUNT_TYPE(Hunter, NpcBase)
 public:
  Ref<HumanZone> _visibleZone;

 protected:
  void EndGameListen() override;
  void InitAndSetFirstState() override;
  void OnDestroy() override;

 private:
  void AttackOnAppear();
  void AttackOnVisible();
  void Unfollow();
  Routine AttackLater(bool onAppear);
  bool following_ = false;
};

class HunterState : public NpcState {
  HAUNT_TYPE(HunterState, NpcState)

 protected:
  void Init() override;
  Ref<Hunter> _hunter;
  // The hunter's line of sight holds the ghost.
  bool GhostInSight() const;
};

class PatrolHunterState : public HunterState {
  HAUNT_TYPE(PatrolHunterState, HunterState)
 public:
  Ref<HumanZone> _radarZone;
  glm::vec2 _patrolDelay{1, 5};
  glm::vec2 _patrolDistance{1, 5};

  void StartState() override;
  void EndState() override;

 private:
  void ScanedGhost();
};

class ScanedHuntState : public HunterState {
  HAUNT_TYPE(ScanedHuntState, HunterState)
 public:
  Ref<HumanZone> _radarZone;
  Ref<HumanZone> _attackZone;

  void StartState() override;
  void EndState() override;

 private:
  void Attack();
  void Patrol();
  Routine WalkRoutine();
};

class EndGameHunterState : public HunterState {
  HAUNT_TYPE(EndGameHunterState, HunterState)
 public:
  void StartState() override;
};

}  // namespace haunt
