#pragma once
#include "game/services/StoredResource.h"

namespace haunt {

// The player's experience points.
class XP : public StoredResource {
  HAUNT_TYPE(XP, StoredResource)
 protected:
  std::string StoreKey() const override { return "Resource_XP"; }
  int DefaultValue() const override { return 0; }
};

}  // namespace haunt
