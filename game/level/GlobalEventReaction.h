#pragma once
#include "GeneratedEnums.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookList.h"

namespace haunt {

// Fires designer-wired calls when a global event is raised: the tutorial hint hides on
// ControlStart, a banner shows on LevelStart, and the like, without code of their own.
class GlobalEventReaction : public Component {
  HAUNT_TYPE(GlobalEventReaction, Component)
 public:
  GlobalEventType eventType = GlobalEventType::None;
  HookList OnEvent;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Raised() { OnEvent.Invoke(); }
  GlobalEventType subscribed_ = GlobalEventType::None;
};

}  // namespace haunt
