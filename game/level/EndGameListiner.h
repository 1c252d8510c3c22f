#pragma once
#include "engine/core/Component.h"
#include "engine/core/HookList.h"

namespace haunt {

// Forwards the end of a level to designer-wired hooks (the result screen). Its creation puts the
// game back to normal speed, whatever the last level's end did to the time scale.
class EndGameListiner : public Component {
  HAUNT_TYPE(EndGameListiner, Component)
 public:
  HookList OnDefeat;
  HookList OnVictory;

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Victory();
  void Defeat();
  bool subscribed_ = false;
};

}  // namespace haunt
