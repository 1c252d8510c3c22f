#pragma once
#include <algorithm>

#include "GeneratedEnums.h"
#include "engine/core/TypeRegistry.h"

namespace haunt {

// A kind of reward and its amount, never negative.
struct RewardStruct {
  HAUNT_STRUCT(RewardStruct)
  RewardType type = RewardType::None;
  int32_t value = 0;

  RewardStruct() = default;
  RewardStruct(RewardType t, int v) : type(t), value(std::max(v, 0)) {}
};

}  // namespace haunt
