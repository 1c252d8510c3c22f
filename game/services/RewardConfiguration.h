#pragma once
#include <vector>

#include "engine/assets/Asset.h"
#include "game/services/RewardStruct.h"

namespace haunt {

// A designer-made list of rewards, loaded by path (not by type).
class RewardConfiguration : public Asset {
  HAUNT_TYPE(RewardConfiguration, Asset)
 public:
  std::vector<RewardStruct> rewardStructures;
};

}  // namespace haunt
