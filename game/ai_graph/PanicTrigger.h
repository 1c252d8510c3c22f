#pragma once
#include "game/ai_graph/AiObserver.h"
#include "game/ghost/PanicTarget.h"

namespace haunt {

class LineOfSee;

// On a trigger volume of a character: raises Alert when the fully materialised ghost is inside the
// volume and in the character's sight, at the moment something enters or when the ghost's scare
// asks. The volume's layer decides what can enter it.
class PanicTrigger : public AiObserver, public PanicTarget {
  HAUNT_TYPE(PanicTrigger, AiObserver)
 public:
  Ref<LineOfSee> _los;
  bool isGhostNear = false;

  bool IsCanPanic() const override;
  void TryPanic() override;

 protected:
  void OnTriggerEnter(Collider&) override;
  void OnTriggerLeave(Collider&) override;
};

}  // namespace haunt
