#pragma once
#include "game/ai_graph/AiObserver.h"

namespace haunt {

class AiGraph;
class AiState;
class GameObject;
class TargetsRadar;

// A radar on the same object raises RangeEnter for every target that enters it (and once at the
// first frame when it already holds one), or RangeExit for every target that leaves. An enter
// observer also raises RangeEnter once at the physics tick after its hub's graph enters a state
// while the radar holds a target: that state never heard the arrival (a chase that begins with
// the ghost already in range still attacks).
class AiObserverRange : public AiObserver {
  HAUNT_TYPE(AiObserverRange, AiObserver)
 public:
  enum class TriggerType : int32_t { Enter = 0, Exit = 1 };
  TriggerType triggerType = TriggerType::Enter;
  Ref<TargetsRadar> targetsRadar;

 protected:
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnDestroy() override;

 private:
  void Entered(GameObject*) { InvokeTrigger(AiTriggerType::RangeEnter); }
  void Left(GameObject*) { InvokeTrigger(AiTriggerType::RangeExit); }
  Ref<AiGraph> graph_;
  Ref<AiState> seenState_;  // the graph's state at the last look
};

}  // namespace haunt
