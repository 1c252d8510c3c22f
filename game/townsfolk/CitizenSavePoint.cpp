/*
 * Gives citizens a place to leap from and announces each use after a delay.
 */
#include "game/townsfolk/CitizenSavePoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace haunt {

HAUNT_REGISTER(CitizenSavePoint) {
  t.Field("_delay", &CitizenSavePoint::_delay);
  t.Field("_jumpPosition", &CitizenSavePoint::_jumpPosition);
  t.Field("OnSaveCitizen", &CitizenSavePoint::OnSaveCitizen);
}

// Without a jump object the citizen leaps from the save point's own position.
glm::vec3 CitizenSavePoint::JumpPosition() const {
  const GameObject* p = _jumpPosition.Get();
  return p ? p->transform().position() : transform().position();
}

void CitizenSavePoint::UseSavePoint() {
  if (_isUsed) return;
  StartRoutine(UseLater());
}

Routine CitizenSavePoint::UseLater() {
  // The default delay of 0.5 becomes 500; a fraction of a millisecond is cut off.
  co_await Delay(int(_delay * 1000.f));  // whole milliseconds of real time
  OnSaveCitizen.Invoke();
  _isUsed = true;
}

}  // namespace haunt
