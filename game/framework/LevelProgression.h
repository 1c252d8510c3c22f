#pragma once
#include <vector>

#include "game/framework/LevelConfiguration.h"

namespace haunt {

// An ordered list of level configurations.
class LevelProgression : public Asset {
  HAUNT_TYPE(LevelProgression, Asset)
 public:
  std::vector<Ref<LevelConfiguration>> levels;
};

}  // namespace haunt
