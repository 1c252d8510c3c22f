#include "game/services/Coins.h"

namespace haunt {

HAUNT_REGISTER(Coins) {}

}  // namespace haunt
