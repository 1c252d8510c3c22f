/*
 * Patrol runs as one endless routine between entering and leaving the state: wait, then walk to a
 * random point or turn on the spot, and wait again. Each destination comes from GetPatrolPoint,
 * which measures out from the position stored in Init, so walks don't drift away from home.
 */
#include "game/ai_graph/AiStatePatrol.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStatePatrol) {
  t.Field("patrolRadius", &AiStatePatrol::patrolRadius);
  t.Field("idleTimeRange", &AiStatePatrol::idleTimeRange);
  t.Field("minDistanceRatio", &AiStatePatrol::minDistanceRatio);
  t.Field("moveAttempts", &AiStatePatrol::moveAttempts);
}

void AiStatePatrol::Init() {
  originPosition = transform().position();
}

void AiStatePatrol::OnStateEnter(AiState* previousState) {
  AiStateRanged::OnStateEnter(previousState);
  StartRoutine(Patrol());
}

void AiStatePatrol::OnStateExit(AiState*) {
  OnStateExitFx.Invoke();
  // Without this the routine would wake after its pause and send off a character that another
  // state now drives.
  StopAllRoutines();
  if (NavAgent* a = agent()) a->Stop();
}

// Flattening shortens an offset: with radius 10, a unit vector (0.6, 0.8, 0) gives (6, 0, 0). At
// ratio 0.5 the point must also lie at least 5 from where the character stands, not from the
// origin. When no attempt passes, the last candidate is returned.
glm::vec3 AiStatePatrol::GetPatrolPoint() {
  const glm::vec3 here = transform().position();
  glm::vec3 result = here;
  for (int i = 0; i < moveAttempts; ++i) {
    glm::vec3 offset = RandomUnitVector() * patrolRadius;
    offset.y = 0.f;
    result = originPosition + offset;
    NavAgent* a = agent();
    if (glm::distance(here, result) >= minDistanceRatio * patrolRadius && a && a->CanMoveTo(result, 0.f))
      break;
  }
  return result;
}

Routine AiStatePatrol::Patrol() {
  if (UnitAnimatorController* a = animator()) a->Idle();
  for (;;) {
    co_await WaitForSeconds(world().random().Range(idleTimeRange.x, idleTimeRange.y));
    if (patrolRadius > 0.f) {
      if (UnitAnimatorController* a = animator()) a->Walk();
      if (NavAgent* a = agent()) a->MoveToPositionAsync(GetPatrolPoint());
      co_await WaitWhile([this] { return AgentBusy(); });
      if (UnitAnimatorController* a = animator()) a->Idle();
    } else if (idleTimeRange.y > 0.f) {
      // Look about: a random direction flattened onto the character's own horizontal plane.
      const glm::vec3 up = transform().up();
      glm::vec3 direction = RandomUnitVector();
      direction -= up * glm::dot(direction, up);
      if (NavAgent* a = agent()) a->TurnToDirectionAsync(direction);
      co_await WaitWhile([this] { return AgentBusy(); });
    }
  }
}

}  // namespace haunt
