#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/HookList.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

class NavAgent;
class UnitAnimatorController;

// One state of a character: a component that knows the character's agent and animation driver,
// sets the walking speed when it starts and fires designer hooks as it starts and ends.
class NpcState : public Component {
  HAUNT_TYPE(NpcState, Component)
 public:
  float _moveSpeed = 1.f;
  HookList OnStartStateFx;
  HookList OnEndStateFx;

  virtual void StartState();
  virtual void EndState();

 protected:
  void OnCreate() override { Init(); }
  virtual void Init();

  Ref<NavAgent> _agent;
  Ref<UnitAnimatorController> _animator;
  NavAgent* agent() const { return _agent.Get(); }
  UnitAnimatorController* animator() const { return _animator.Get(); }

  // Wandering, shared by the patrol states: pause a random time within `delay`, walk a random
  // distance within `distance` in a random horizontal direction, again; the pause starts when the
  // move is issued. Beside it an idle watcher plays Idle whenever the agent comes to a stop.
  Routine Patrol(glm::vec2 delay, glm::vec2 distance);

 private:
  Routine IdleWatcher();
};

}  // namespace haunt
