#include "engine/assets/Asset.h"

namespace haunt {

HAUNT_REGISTER(Asset) {}

}  // namespace haunt
