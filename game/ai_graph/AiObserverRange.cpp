/*
 * Turns a radar's events into range triggers: the start step subscribes to entering or leaving, as
 * triggerType says, and destruction unsubscribes.
 */
#include "game/ai_graph/AiObserverRange.h"

#include "engine/core/GameObject.h"
#include "game/combat/TargetsRadar.h"

namespace haunt {

HAUNT_ENUM(AiObserverRange::TriggerType, {{"Enter", 0}, {"Exit", 1}});
HAUNT_REGISTER(AiObserverRange) {
  t.Field("triggerType", &AiObserverRange::triggerType);
}

void AiObserverRange::OnStart() {
  targetsRadar = Ref<TargetsRadar>(gameObject().GetComponent<TargetsRadar>());
  TargetsRadar* radar = targetsRadar.Get();
  if (!radar) return;
  if (triggerType == TriggerType::Exit) {
    radar->OnTargetExit.Add(this, &AiObserverRange::Left);
    return;
  }
  radar->OnTargetEnter.Add(this, &AiObserverRange::Entered);
  // Targets already inside may have entered before the subscription; a single trigger stands for
  // them, however many there are.
  if (radar->HasAnyTarget()) InvokeTrigger(AiTriggerType::RangeEnter);
}

void AiObserverRange::OnDestroy() {
  if (TargetsRadar* radar = targetsRadar.Get()) {
    // Both handlers are removed whatever triggerType says by now, although OnStart adds only one.
    radar->OnTargetExit.Remove(this, &AiObserverRange::Left);
    radar->OnTargetEnter.Remove(this, &AiObserverRange::Entered);
  }
}

}  // namespace haunt
