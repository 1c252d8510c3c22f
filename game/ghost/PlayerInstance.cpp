/*
 * Registers the marker type for the ghost's root; no fields are exposed.
 */
#include "game/ghost/PlayerInstance.h"

namespace haunt {

HAUNT_REGISTER(PlayerInstance) {}

}  // namespace haunt
