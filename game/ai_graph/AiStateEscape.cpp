/*
 * Sends the character running to a random point around it. Entry starts a routine that picks the
 * point, moves there, waits for the agent and raises the exit trigger; leaving early stops the
 * routine.
 */
#include "game/ai_graph/AiStateEscape.h"

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStateEscape) {
  t.Field("escapeRadius", &AiStateEscape::escapeRadius);
  t.Field("OnEscapeStartFx", &AiStateEscape::OnEscapeStartFx);
  t.Field("moveAttempts", &AiStateEscape::moveAttempts);
}

void AiStateEscape::OnStateEnter(AiState*) {
  StartRoutine(Escape());
}

void AiStateEscape::OnStateExit(AiState*) {
  StopAllRoutines();
}

glm::vec3 AiStateEscape::GetPoint() {
  const glm::vec3 here = transform().position();
  glm::vec3 result = here;
  for (int i = 0; i < moveAttempts; ++i) {
    glm::vec3 direction = RandomUnitVector();
    direction.y = 0.f;
    const float length = glm::length(direction);
    // Flattening shortens the direction, so it is scaled back to length 1: (0.6, 0, 0) becomes (1,
    // 0, 0), and a radius of 5 gives a point 5 units away. A nearly vertical direction has nothing
    // left to scale and becomes the x axis.
    direction = length > 1e-6f ? direction / length : glm::vec3(1, 0, 0);
    result = here + direction * escapeRadius;
    NavAgent* a = agent();
    if (a && a->CanMoveTo(result, 0.f)) break;
  }
  // When no attempt is accepted this is the last candidate; with moveAttempts at 0 it is the
  // current position.
  return result;
}

Routine AiStateEscape::Escape() {
  OnEscapeStartFx.Invoke();
  if (UnitAnimatorController* a = animator()) a->Run();
  if (NavAgent* a = agent()) a->MoveToPositionAsync(GetPoint());
  co_await WaitWhile([this] { return AgentBusy(); });
  RaiseTrigger(AiTriggerType::AiStateExit);
}

}  // namespace haunt
