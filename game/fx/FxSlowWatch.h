#pragma once
#include "engine/core/Component.h"
#include "engine/core/HookList.h"

namespace haunt {

class PlayerMove;

// Tells the ghost's effects when lasers start and stop slowing it: OnSlowStartFx when the first
// laser takes hold, OnSlowEndFx when the last lets go (the slow-down itself is PlayerMove's).
class FxSlowWatch : public Component {
  HAUNT_TYPE(FxSlowWatch, Component)
 public:
  Ref<PlayerMove> move;  // the ghost's; its own object's when unset
  HookList OnSlowStartFx;
  HookList OnSlowEndFx;

  bool slowed() const { return slowed_; }
  void OnLateUpdate() override;

 private:
  bool slowed_ = false;
};

}  // namespace haunt
