#pragma once
#include "engine/core/Component.h"

namespace haunt {

class GameObject;

// Keeps the control hint (`hint`) up until the player's first completed drag (a free finger that
// moved the stick, then lifted), then hides it and stores "TutorialDone", so later levels, retries
// and later runs of the game start without it.
class TutorialHintMemory : public Component {
  HAUNT_TYPE(TutorialHintMemory, Component)
 public:
  static constexpr const char* kDoneKey = "TutorialDone";

  Ref<GameObject> hint;
  float dragReach = 0.3f;  // stick value a drag must reach to count

 protected:
  void OnCreate() override;

 private:
  Routine WaitForFirstDrag();
  void Hide();
};

}  // namespace haunt
