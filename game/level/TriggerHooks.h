#pragma once
#include "engine/core/Component.h"
#include "engine/core/HookList.h"

namespace haunt {

// Fires designer-wired calls when something enters or leaves the trigger volume on its object
// (a vase that shatters as the ghost drifts through it). The layers decide what can enter.
class TriggerHooks : public Component {
  HAUNT_TYPE(TriggerHooks, Component)
 public:
  HookList OnEnter;
  HookList OnLeave;

 protected:
  void OnTriggerEnter(Collider&) override { OnEnter.Invoke(); }
  void OnTriggerLeave(Collider&) override { OnLeave.Invoke(); }
};

}  // namespace haunt
