/*
 * Entry sets the enter radar to signRadius and starts the idle animation, skipping whichever
 * component is absent.
 */
#include "game/ai_graph/AiStateIdle.h"

#include "game/combat/TargetsRadar.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStateIdle) {
  t.Field("signRadius", &AiStateIdle::signRadius);
}

void AiStateIdle::OnStateEnter(AiState*) {
  if (TargetsRadar* r = radiusRadarEnter.Get()) r->SetRadius(signRadius);
  if (UnitAnimatorController* a = animator()) a->Idle();
}

}  // namespace haunt
