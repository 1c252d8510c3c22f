#pragma once
#include "engine/loop/Routine.h"

namespace haunt {

// Shows a granted reward; the rewards system runs the routine to its end
// before it calls the grant's completion callback.
class IRewardVisualization {
 public:
  virtual ~IRewardVisualization() = default;
  virtual Routine Invoke() = 0;
};

}  // namespace haunt
