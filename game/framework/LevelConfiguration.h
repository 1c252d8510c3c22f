#pragma once
#include <string>

#include "engine/assets/Asset.h"

namespace haunt {

// One level of a LevelProgression.
class LevelConfiguration : public Asset {
  HAUNT_TYPE(LevelConfiguration, Asset)
 public:
  std::string Description;
};

}  // namespace haunt
