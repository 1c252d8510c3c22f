#pragma once
#include <string>

#include "engine/core/Component.h"

namespace haunt {

class UiText;

// The result screen's coin line: `label` shows `format` with "{0}" replaced by the coins gained
// since the level started (the balance now minus the balance when this component was created),
// kept up to date as rewards arrive.
class CoinsEarned : public Component {
  HAUNT_TYPE(CoinsEarned, Component)
 public:
  Ref<UiText> label;
  std::string format = "+{0} coins";

  int earned() const { return last_ - start_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnCoins(int amount);
  int start_ = 0;
  int last_ = 0;
  bool subscribed_ = false;
};

}  // namespace haunt
