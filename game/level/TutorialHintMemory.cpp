/*
 * Checks a stored flag at creation and either hides the hint or polls input each frame until a
 * drag has been made and released.
 */
#include "game/level/TutorialHintMemory.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"

namespace haunt {

HAUNT_REGISTER(TutorialHintMemory) {
  t.Field("hint", &TutorialHintMemory::hint);
  t.Field("dragReach", &TutorialHintMemory::dragReach);
}

void TutorialHintMemory::OnCreate() {
  if (Prefs::Store().GetInt(kDoneKey, 0) == 1) {
    Hide();
    return;
  }
  if (GameObject* h = hint.Get()) h->SetActive(true);
  StartRoutine(WaitForFirstDrag());
}

Routine TutorialHintMemory::WaitForFirstDrag() {
  Input& input = world().GetSystem<Input>();
  bool dragged = false;
  for (;;) {
    const bool down = input.freeTouchCount() > 0;
    // Stays set once reached, even if the stick returns to centre. At 0.3, a stick at (0.2, 0.2)
    // has length 0.28 and falls short.
    if (down && input.stick().pressed() && glm::length(input.stick().value()) >= dragReach) dragged = true;
    if (!down && dragged) break;
    co_await NextFrame();
  }
  // Stored only after the finger lifts, so quitting mid-drag brings the hint back.
  Prefs::Store().SetInt(kDoneKey, 1);
  Hide();
}

void TutorialHintMemory::Hide() {
  if (GameObject* h = hint.Get()) h->SetActive(false);
}

}  // namespace haunt
