/*
 * Volume events maintain isGhostNear, which TryPanic combines with the ghost's visibility and line
 * of sight before raising Alert.
 */
#include "game/ai_graph/PanicTrigger.h"

#include "game/ghost/Invis.h"
#include "game/townsfolk/LineOfSee.h"

namespace haunt {

HAUNT_REGISTER(PanicTrigger) {
  t.Field("_los", &PanicTrigger::_los);
}

bool PanicTrigger::IsCanPanic() const {
  Invis* invis = Invis::Instance();
  LineOfSee* los = _los.Get();
  return invis && invis->IsVisibleFull() && isGhostNear && los && los->IsGhostLOS();
}

void PanicTrigger::TryPanic() {
  if (IsCanPanic()) InvokeTrigger(AiTriggerType::Alert);
}

void PanicTrigger::OnTriggerEnter(Collider&) {
  // Must precede TryPanic, whose check reads this flag.
  isGhostNear = true;
  TryPanic();
}

void PanicTrigger::OnTriggerLeave(Collider&) {
  isGhostNear = false;
}

}  // namespace haunt
