/*
 * Turns a list of rewards into additions to resources. The GiveReward overloads all lead to the
 * one that takes a vector, which starts Grant as a routine. Grant maps each reward type to a
 * resource through the settings, adds the amounts, and only then waits for the visualization and
 * calls back.
 */
#include "game/services/RewardsSystem.h"

#include "game/framework/DebugSystem.h"
#include "game/services/ResourcesSystem.h"
#include "game/services/RewardConfiguration.h"
#include "game/services/RewardsSystemSettings.h"

namespace haunt {

HAUNT_REGISTER(RewardsSystem) {}

void RewardsSystem::GiveReward(std::vector<RewardStruct> rewards, Callback onComplete,
                               Visualization visualization) {
  // The arguments are moved into by-value parameters, so the routine owns them while it is
  // suspended and doesn't depend on the caller's objects.
  StartRoutine(Grant(std::move(rewards), std::move(onComplete), std::move(visualization)));
}

void RewardsSystem::GiveReward(const RewardStruct& reward, Callback onComplete, Visualization visualization) {
  GiveReward(std::vector<RewardStruct>{reward}, std::move(onComplete), std::move(visualization));
}

void RewardsSystem::GiveReward(const RewardConfiguration& configuration, Callback onComplete,
                               Visualization visualization) {
  GiveReward(configuration.rewardStructures, std::move(onComplete), std::move(visualization));
}

// Every early exit skips both the visualization and onComplete, so a caller that waits for the
// callback hears nothing after a failure.
Routine RewardsSystem::Grant(std::vector<RewardStruct> rewards, Callback onComplete,
                             Visualization visualization) {
  if (rewards.empty()) {
    DebugSystem::LogError("[RewardsSystem] - The reward structure does not contain any elements.");
    co_await NextFrame();
    co_return;
  }
  const RewardsSystemSettings* settings = RewardsSystemSettings::Instance();
  if (!settings) {
    DebugSystem::LogError("[RewardsSystem] - RewardsSystemSettings asset is missing");
    co_return;
  }
  ResourcesSystem* resources = ResourcesSystem::Instance();
  if (!resources) {
    DebugSystem::LogError("[RewardsSystem] - ResourcesSystem is not running");
    co_return;
  }
  // Nothing in this loop suspends, so the amounts go in without a frame between them. If the
  // second of three types is unknown, the first stays added and the third is never tried.
  for (const RewardStruct& reward : rewards) {
    std::optional<ResourceTypeRef> type = settings->GetResourceType(reward.type);
    if (!type) co_return;  // the settings logged it; earlier entries stay granted
    try {
      resources->AddResource(ResourceValue{*type, reward.value});
    } catch (const NoSuchResource&) {
      co_return;  // the resources system logged it
    }
  }
  if (visualization) co_await StartRoutine(visualization->Invoke());
  if (onComplete) onComplete();
  if (DebugSystem::EnablePlinthMessages())
    DebugSystem::Log("[RewardsSystem] - The reward was successfully awarded.");
  co_await NextFrame();
}

}  // namespace haunt
