/*
 * Registers the stored progress level type, which ResourcesSystem then discovers and instantiates.
 */
#include "game/services/ProgressLevel.h"

namespace haunt {

HAUNT_REGISTER(ProgressLevel) {}

}  // namespace haunt
