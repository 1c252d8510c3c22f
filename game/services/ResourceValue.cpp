/*
 * Registers the resource reference and its amount as data fields.
 */
#include "game/services/ResourceValue.h"

namespace haunt {

HAUNT_REGISTER(ResourceValue) {
  t.Field("resourceType", &ResourceValue::resourceType);
  t.Field("value", &ResourceValue::value);
}

}  // namespace haunt
