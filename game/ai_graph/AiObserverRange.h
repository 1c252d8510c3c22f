#pragma once
#include "game/ai_graph/AiObserver.h"

namespace haunt {

class GameObject;
class TargetsRadar;

// A radar on the same object raises RangeEnter for every target that enters it (and once at the
// first frame when it already holds one), or RangeExit for every target that leaves.
class AiObserverRange : public AiObserver {
  HAUNT_TYPE(AiObserverRange, AiObserver)
 public:
  enum class TriggerType : int32_t { Enter = 0, Exit = 1 };
  TriggerType triggerType = TriggerType::Enter;
  Ref<TargetsRadar> targetsRadar;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Entered(GameObject*) { InvokeTrigger(AiTriggerType::RangeEnter); }
  void Left(GameObject*) { InvokeTrigger(AiTriggerType::RangeExit); }
};

}  // namespace haunt
