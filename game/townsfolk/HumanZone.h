#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace haunt {

// A spherical trigger that raises a flag when something enters it and clears it when something
// leaves. Its physics layer decides what can enter: set up so that only the ghost reaches it.
class HumanZone : public Component {
  HAUNT_TYPE(HumanZone, Component)
 public:
  Event<> OnGhostEnter;
  Event<> OnGhostExit;
  bool IsGhostNear() const { return isGhostNear_; }

 protected:
  void OnCreate() override;
  void OnTriggerEnter(Collider&) override;
  void OnTriggerLeave(Collider&) override;

 private:
  bool isGhostNear_ = false;
};

}  // namespace haunt
