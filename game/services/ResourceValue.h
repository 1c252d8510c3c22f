#pragma once
#include "game/services/ResourceTypeRef.h"

namespace haunt {

// An amount of one resource, filled in by designers.
struct ResourceValue {
  HAUNT_STRUCT(ResourceValue)
  ResourceTypeRef resourceType;
  int32_t value = 0;
};

}  // namespace haunt
