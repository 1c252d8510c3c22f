#include "game/ai_graph/AiObserverRange.h"

#include "engine/core/GameObject.h"
#include "game/ai_graph/AiGraph.h"
#include "game/ai_graph/AiTriggers.h"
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
  if (AiTriggers* hub = aiTriggers.Get()) graph_ = Ref<AiGraph>(hub->gameObject().GetComponent<AiGraph>());
  if (AiGraph* graph = graph_.Get()) seenState_ = Ref<AiState>(graph->CurrentState());
  if (radar->HasAnyTarget()) InvokeTrigger(AiTriggerType::RangeEnter);
}

void AiObserverRange::OnFixedUpdate() {
  AiGraph* graph = graph_.Get();
  TargetsRadar* radar = targetsRadar.Get();
  if (!graph || !radar) return;
  AiState* state = graph->CurrentState();
  if (state == seenState_.Get()) return;
  seenState_ = Ref<AiState>(state);
  if (state && radar->HasAnyTarget()) InvokeTrigger(AiTriggerType::RangeEnter);
}

void AiObserverRange::OnDestroy() {
  if (TargetsRadar* radar = targetsRadar.Get()) {
    radar->OnTargetExit.Remove(this, &AiObserverRange::Left);
    radar->OnTargetEnter.Remove(this, &AiObserverRange::Entered);
  }
}

}  // namespace haunt
