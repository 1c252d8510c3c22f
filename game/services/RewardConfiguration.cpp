/*
 * Registers the reward list as a data field.
 */
#include "game/services/RewardConfiguration.h"

namespace haunt {

HAUNT_REGISTER(RewardConfiguration) {
  t.Field("rewardStructures", &RewardConfiguration::rewardStructures);
}

}  // namespace haunt
