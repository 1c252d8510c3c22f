/*
 * Declares the citizen and its states for patrol, panic and the end of the game, which share the
 * owning citizen through CitizenState.
 */
#pragma once
#include <glm/vec2.hpp>

#include "game/townsfolk/Npc.h"
#include "game/townsfolk/NpcState.h"

namespace haunt {

class CitizenSavePoint;
class HumanZone;
class Ragdoll;
class CitizenState;

// A person the ghost has to drive out: wanders, panics at the sight of the materialised ghost,
// runs to the nearest exit and leaps out.
class Citizen : public Npc<CitizenState> {
  HAUNT_TYPE(Citizen, NpcBase)

 protected:
  void EndGameListen() override;
  void InitAndSetFirstState() override;
};

class CitizenState : public NpcState {
  HAUNT_TYPE(CitizenState, NpcState)

 protected:
  void Init() override;
  Ref<Citizen> _citizen;
};

class PatrolCitizenState : public CitizenState {
  HAUNT_TYPE(PatrolCitizenState, CitizenState)
 public:
  Ref<HumanZone> _visualZone;
  glm::vec2 _patrolDelay{1, 5};
  glm::vec2 _patrolDistance{1, 5};

  void StartState() override;
  void EndState() override;

 protected:
  void OnDestroy() override;

 private:
  void SeeGhostAppear();
  void SeeGhostEnter();
  void Unsubscribe();
  // True between StartState and the first Unsubscribe.
  bool subscribed_ = false;
};

class PanicCitizenState : public CitizenState {
  HAUNT_TYPE(PanicCitizenState, CitizenState)
 public:
  Ref<Ragdoll> _ragdoll;
  // How near the jump position the citizen must be before it leaps.
  float _jumpDistance = 0.9f;
  // Seconds spent standing terrified before the run.
  float _runDelay = 0.9f;
  // x pushes along the leap, y pushes upwards.
  glm::vec2 _jumpForce{10, 5};
  // Lower and upper bound of the random spin.
  glm::vec2 _randomJumpRotation{10, 20};
  // Invoked last, after the citizen has left the count.
  HookList OnJump;

  void StartState() override;
  void EndState() override;

 private:
  Routine Panic(Ref<CitizenSavePoint> point);
};

class EndGameCitizenState : public CitizenState {
  HAUNT_TYPE(EndGameCitizenState, CitizenState)
 public:
  void StartState() override;
};

}  // namespace haunt
