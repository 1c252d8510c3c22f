/*
 * Supplies what the graph's states share: the enter and exit hooks, access to the hub, agent and
 * animator that tolerates their absence, and a random direction. Concrete states override the
 * enter and exit steps and call the base version where they want its hooks run. AiStateRanged also
 * hands its distances and speed to the sensors and the agent on entry.
 */
#include "game/ai_graph/AiState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

#include "game/ai_graph/AiTriggers.h"
#include "game/combat/TargetsRadar.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiState) {
  t.Field("OnStateEnterFx", &AiState::OnStateEnterFx);
  t.Field("OnStateExitFx", &AiState::OnStateExitFx);
}
HAUNT_REGISTER(AiStateAny) {}
HAUNT_REGISTER(AiStatePrevious) {}
HAUNT_REGISTER(AiStateRanged) {
  t.Field("_losDistanceEnter", &AiStateRanged::_losDistanceEnter);
  t.Field("_losDistanceExit", &AiStateRanged::_losDistanceExit);
  t.Field("_moveSpeed", &AiStateRanged::_moveSpeed);
}

void AiState::OnStateEnter(AiState*) {
  OnStateEnterFx.Invoke();
}

void AiState::OnStateExit(AiState*) {
  OnStateExitFx.Invoke();
}

void AiState::RaiseTrigger(AiTriggerType trigger) {
  if (AiTriggers* hub = aiTriggers.Get()) hub->InvokeTrigger(trigger);
}

NavAgent* AiState::agent() const {
  return navAgent.Get();
}

UnitAnimatorController* AiState::animator() const {
  return unitAnimatorController.Get();
}

// False without an agent, so a routine that waits while busy goes on instead of hanging.
bool AiState::AgentBusy() const {
  NavAgent* a = navAgent.Get();
  return a && a->IsBusy();
}

// Picks a uniform height z and angle, which spreads directions evenly over the sphere; r is the
// circle's radius at that height. For z = 0.6, r = sqrt(1 - 0.36) = 0.8.
glm::vec3 AiState::RandomUnitVector() {
  Random& random = world().random();
  const float z = random.Range(-1.f, 1.f);
  const float angle = random.Range(0.f, 6.2831853f);
  // The clamp keeps rounding from handing sqrt a negative number.
  const float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

void AiStateRanged::OnStateEnter(AiState* previousState) {
  AiState::OnStateEnter(previousState);
  if (LineOfSee* los = lineOfSee.Get()) {
    los->SetDistanceEnter(_losDistanceEnter);
    los->SetDistanceExit(_losDistanceExit);
  }
  if (TargetsRadar* r = radiusRadarEnter.Get()) r->SetRadius(_losDistanceEnter);
  if (TargetsRadar* r = radiusRadarExit.Get()) r->SetRadius(_losDistanceExit);
  if (NavAgent* a = agent()) a->SetSpeed(_moveSpeed);
}

}  // namespace haunt
