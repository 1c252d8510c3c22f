#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/framework/PlinthSystem.h"
#include "game/services/IRewardVisualization.h"
#include "game/services/RewardStruct.h"

namespace haunt {

class RewardConfiguration;

// Grants rewards: adds each amount to its resource at once, then plays the
// optional visualization to its end, then calls the optional callback. Each
// call starts its own grant routine and returns; grants may overlap.
class RewardsSystem : public PlinthSystem<RewardsSystem> {
  HAUNT_TYPE(RewardsSystem, PlinthSystem<RewardsSystem>)
 public:
  using Callback = std::function<void()>;
  using Visualization = std::shared_ptr<IRewardVisualization>;

  void GiveReward(std::vector<RewardStruct> rewards, Callback onComplete = {},
                  Visualization visualization = {});
  void GiveReward(const RewardStruct& reward, Callback onComplete = {}, Visualization visualization = {});
  // The list is read in full during the call, before anything waits.
  void GiveReward(const RewardConfiguration& configuration, Callback onComplete = {},
                  Visualization visualization = {});

 private:
  Routine Grant(std::vector<RewardStruct> rewards, Callback onComplete, Visualization visualization);
};

}  // namespace haunt
