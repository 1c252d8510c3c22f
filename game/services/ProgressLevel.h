#pragma once
#include "game/services/StoredResource.h"

namespace haunt {

// The player's meta-progress level that opens game features.
class ProgressLevel : public StoredResource {
  HAUNT_TYPE(ProgressLevel, StoredResource)
 protected:
  std::string StoreKey() const override { return "Resource_ProgressLevel"; }
  int DefaultValue() const override { return 0; }
};

}  // namespace haunt
