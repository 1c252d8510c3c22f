/*
 * Picks one target when the state is entered and steers the agent to it afresh every frame until
 * exit. The choice is not repeated during the chase; once the target reference empties, the
 * routine raises a trigger instead of moving.
 */
#include "game/ai_graph/AiStateChase.h"

#include "engine/core/GameObject.h"
#include "game/combat/Hitpoints.h"
#include "game/combat/TargetsRadar.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStateChase) {
  t.Field("chaseRadius", &AiStateChase::chaseRadius);
  t.Field("attackRadiusRadar", &AiStateChase::attackRadiusRadar);
}

void AiStateChase::OnStateEnter(AiState*) {
  TargetsRadar* radar = radiusRadarEnter.Get();
  if (radar) radar->SetRadius(chaseRadius);
  // SetRadius only resizes the collider, so this picks among targets the radar already held.
  target = Ref<GameObject>(radar ? radar->GetNearestTarget() : nullptr);
  if (!target)
    if (Hitpoints* hp = gameObject().GetComponent<Hitpoints>()) target = Ref<GameObject>(hp->lastAttacker());
  if (UnitAnimatorController* a = animator()) a->Run();
  StartRoutine(Chase());
  // Last: the trigger may switch the graph on from here. Without a target the chase has left already.
  TargetsRadar* range = attackRadiusRadar.Get();
  if (target && range && range->HasAnyTarget()) RaiseTrigger(AiTriggerType::RangeEnter);
}

void AiStateChase::OnStateExit(AiState*) {
  // The routine ends first, so no later frame can order a new move after the agent stops.
  StopAllRoutines();
  if (NavAgent* a = agent()) a->Stop();
}

Routine AiStateChase::Chase() {
  for (;;) {
    if (GameObject* t = target.Get()) {
      if (NavAgent* a = agent()) a->MoveToTarget(t);
    } else {
      RaiseTrigger(AiTriggerType::AiStateExit);
    }
    co_await NextFrame();
  }
}

}  // namespace haunt
