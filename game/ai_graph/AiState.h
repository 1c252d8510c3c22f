#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/HookList.h"
#include "game/ai_graph/AiTriggerType.h"

namespace haunt {

class AiTriggers;
class LineOfSee;
class NavAgent;
class TargetsRadar;
class UnitAnimatorController;

// One state of a graph-driven character. The graph fills the shared references and calls Init at
// every enable, the enter and exit steps when it switches, and Deinit at every disable; a state
// reports what happened by raising a trigger on the hub.
class AiState : public Component {
  HAUNT_TYPE(AiState, Component)
 public:
  // Filled by the graph.
  Ref<AiTriggers> aiTriggers;
  Ref<NavAgent> navAgent;
  Ref<UnitAnimatorController> unitAnimatorController;
  Ref<TargetsRadar> radiusRadarEnter;
  Ref<TargetsRadar> radiusRadarExit;
  Ref<LineOfSee> lineOfSee;

  HookList OnStateEnterFx;
  HookList OnStateExitFx;

  virtual void Init() {}
  virtual void Deinit() {}
  virtual void OnStateEnter(AiState* previousState);
  virtual void OnStateExit(AiState* newState);
  virtual void OnAiUpdate() {}
  virtual void OnAiFixedUpdate() {}

 protected:
  AiState() = default;  // only concrete states are placed
  void RaiseTrigger(AiTriggerType trigger);
  NavAgent* agent() const;
  UnitAnimatorController* animator() const;
  bool AgentBusy() const;
  // A random direction of unit length, from the world's seeded source.
  glm::vec3 RandomUnitVector();
};

// Marker: the node keyed by it holds transitions that apply in every state.
class AiStateAny : public AiState {
  HAUNT_TYPE(AiStateAny, AiState)
};

// Marker: as a transition's target it stands for the state before the current one.
class AiStatePrevious : public AiState {
  HAUNT_TYPE(AiStatePrevious, AiState)
};

// Base of the states that set the sensing ranges and the walking speed when they are entered.
class AiStateRanged : public AiState {
  HAUNT_TYPE(AiStateRanged, AiState)
 public:
  float _losDistanceEnter = 0.f;
  float _losDistanceExit = 0.f;
  float _moveSpeed = 0.f;

  void OnStateEnter(AiState* previousState) override;

 protected:
  AiStateRanged() = default;
};

}  // namespace haunt
