/*
 * Registers the reward kind and amount as data fields.
 */
#include "game/services/RewardStruct.h"

namespace haunt {

HAUNT_REGISTER(RewardStruct) {
  t.Field("type", &RewardStruct::type);
  t.Field("value", &RewardStruct::value);
}

}  // namespace haunt
