/*
 * OnCreate deactivates the whole object, not just this component.
 */
#include "game/framework/DebugMark.h"

#include "engine/core/GameObject.h"

namespace haunt {

HAUNT_REGISTER(DebugMark) {}

void DebugMark::OnCreate() {
  gameObject().SetActive(false);
}

}  // namespace haunt
