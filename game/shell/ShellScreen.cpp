/*
 * Exposes the menu flag and the start hook to scene data.
 */
#include "game/shell/ShellScreen.h"

namespace haunt {

HAUNT_REGISTER(ShellScreen) {
  t.Field("menu", &ShellScreen::menu);
  t.Field("OnShowFx", &ShellScreen::OnShowFx);
}

}  // namespace haunt
