#include "game/services/Resource.h"

namespace haunt {

// Registered so data can name it (it matches no resource: it is abstract).
HAUNT_REGISTER(Resource) {}

}  // namespace haunt
