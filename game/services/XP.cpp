#include "game/services/XP.h"

namespace haunt {

HAUNT_REGISTER(XP) {}

}  // namespace haunt
