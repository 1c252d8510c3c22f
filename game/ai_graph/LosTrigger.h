#pragma once
#include "game/ai_graph/AiObserver.h"

namespace haunt {

class LineOfSee;

// The line of sight on the same object raises LosEnter and LosExit.
class LosTrigger : public AiObserver {
  HAUNT_TYPE(LosTrigger, AiObserver)
 public:
  Ref<LineOfSee> los;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Entered() { InvokeTrigger(AiTriggerType::LosEnter); }
  void Left() { InvokeTrigger(AiTriggerType::LosExit); }
};

}  // namespace haunt
