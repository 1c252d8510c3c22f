/*
 * Keeps the character running after the ghost. Entry applies the ranged settings and starts a
 * routine that resends the ghost's position until exit stops it.
 */
#include "game/ai_graph/AiStateFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStateFollow) {}

void AiStateFollow::OnStateEnter(AiState* previousState) {
  AiStateRanged::OnStateEnter(previousState);
  StartRoutine(Follow());
  if (UnitAnimatorController* a = animator()) a->Run();
}

void AiStateFollow::OnStateExit(AiState*) {
  OnStateExitFx.Invoke();
  StopAllRoutines();
}

Routine AiStateFollow::Follow() {
  for (;;) {
    // Looked up anew each round, so a missing ghost or agent skips one refresh without ending the
    // loop.
    PlayerInstance* ghost = PlayerInstance::Instance();
    NavAgent* a = agent();
    if (ghost && a) a->MoveToPositionAsync(ghost->transform().position());
    co_await WaitForSeconds(0.3);
  }
}

}  // namespace haunt
