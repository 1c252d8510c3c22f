/*
 * Runs the check at creation, before the object takes part in the level.
 */
#include "game/shell/ShellOnly.h"

#include "engine/core/GameObject.h"
#include "game/shell/GameShell.h"

namespace haunt {

HAUNT_REGISTER(ShellOnly) {}

void ShellOnly::OnCreate() {
  if (!Shell().enabled) gameObject().SetActive(false);
}

}  // namespace haunt
