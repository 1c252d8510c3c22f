#pragma once
#include "engine/core/Component.h"

namespace haunt {

class FloorMark;
class HunterTrap;

// Marks where a trap will land. Track() (at the wind-up of a throw) shows the mark under the
// ghost, where the throw will aim; once the trap flies the mark sits on its target until it
// lands. A wind-up that ends without a throw (Hide(), or `trackTimeout`) takes the mark away.
class FxLandingMark : public Component {
  HAUNT_TYPE(FxLandingMark, Component)
 public:
  Ref<HunterTrap> trap;
  Ref<FloorMark> mark;
  float trackTimeout = 1.5f;

  void Track();
  void Hide();
  bool tracking() const { return tracking_; }

  void OnLateUpdate() override;

 private:
  bool tracking_ = false;
  bool flying_ = false;
  float trackTime_ = 0;
};

}  // namespace haunt
