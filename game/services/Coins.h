#pragma once
#include "game/services/StoredResource.h"

namespace haunt {

// The player's persistent coin balance.
class Coins : public StoredResource {
  HAUNT_TYPE(Coins, StoredResource)
 protected:
  std::string StoreKey() const override { return "Resource_Coins"; }
  int DefaultValue() const override { return 0; }
};

}  // namespace haunt
