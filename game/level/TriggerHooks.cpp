/*
 * Registers both hook lists under the names OnEnter and OnLeave.
 */
#include "game/level/TriggerHooks.h"

namespace haunt {

HAUNT_REGISTER(TriggerHooks) {
  t.Field("OnEnter", &TriggerHooks::OnEnter);
  t.Field("OnLeave", &TriggerHooks::OnLeave);
}

}  // namespace haunt
