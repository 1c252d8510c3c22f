#pragma once
#include "engine/core/Component.h"

namespace haunt {

class ProgressDisplay;

// Shows the coin balance on a progress display: at once when the level starts, animated after.
class CoinsCounterUiController : public Component {
  HAUNT_TYPE(CoinsCounterUiController, Component)
 public:
  Ref<ProgressDisplay> progressor;

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnCoinsAmountChange(int amount);
  bool subscribed_ = false;
};

}  // namespace haunt
