/*
 * Registers the marker type without fields, as it holds no data.
 */
#include "game/framework/ReleaseMark.h"

namespace haunt {

HAUNT_REGISTER(ReleaseMark) {}

}  // namespace haunt
