#pragma once
#include "engine/core/Component.h"
#include "engine/core/HookList.h"
#include "engine/physics/LayerMask.h"

namespace haunt {

// On the ghost: every time it has fully materialised, frightens the characters around it that can panic.
class ScareTrigger : public Component {
  HAUNT_TYPE(ScareTrigger, Component)
 public:
  float booRadius = 3.f;
  LayerMask checkLayer;
  HookList OnScareFx;

  // The scare, as the ghost's materialisation runs it; returns how many were frightened.
  int TryScare();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Scare() { TryScare(); }
  bool subscribed_ = false;
};

}  // namespace haunt
