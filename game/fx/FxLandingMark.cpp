/*
 * Drives one floor mark from the trap's phase, polled on every late update, and from a flag set by
 * Track. Flight takes priority and ends tracking; the first update after it hides the mark.
 * Otherwise tracking follows the ghost until Hide, a missing ghost or the timeout. Landing is
 * noticed because flying_ still holds the previous update's result.
 */
#include "game/fx/FxLandingMark.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/FloorMark.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/HunterTrap.h"

namespace haunt {

HAUNT_REGISTER(FxLandingMark) {
  t.Field("trap", &FxLandingMark::trap);
  t.Field("mark", &FxLandingMark::mark);
  t.Field("trackTimeout", &FxLandingMark::trackTimeout);
  t.Method("Track", &FxLandingMark::Track);
  t.Method("Hide", &FxLandingMark::Hide);
}

void FxLandingMark::Track() {
  tracking_ = true;
  trackTime_ = 0;
  // Runs at once, so the mark need not wait for the next late update.
  OnLateUpdate();
}

void FxLandingMark::Hide() {
  tracking_ = false;
  // During flight the mark stays on the target; only tracking stops.
  if (FloorMark* m = mark.Get(); m && !flying_) m->Hide();
}

// After the frame's moves, so the mark sits where the ghost and the trap are drawn.
void FxLandingMark::OnLateUpdate() {
  FloorMark* m = mark.Get();
  if (!m) return;
  HunterTrap* t = trap.Get();
  const bool flying = t && std::strcmp(t->phase(), "flying") == 0;
  if (flying) {
    tracking_ = false;
    m->SetCenter(t->target());
    m->Show();
  } else if (flying_) {
    m->Hide();  // landed
  } else if (tracking_) {
    trackTime_ += world().time().deltaTime;
    PlayerInstance* ghost = PlayerInstance::Instance();
    if (!ghost || trackTime_ > trackTimeout) {
      Hide();
    } else {
      m->SetCenter(ghost->transform().position());
      m->Show();
    }
  }
  flying_ = flying;
}

}  // namespace haunt
