#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateReport.h"
#include "game/townsfolk/LineOfSee.h"

namespace haunt {

class LineOfSee;
class NpcState;

// The part of every character that does not depend on its state type: the line of sight, the
// end-of-game subscriptions, and the state report.
class NpcBase : public Component, public StateReport {
  HAUNT_TYPE(NpcBase, Component)
 public:
  Ref<LineOfSee> _los;
  LineOfSee* LOS() const { return _los.Get(); }
  NpcState* currentStateBase() const { return current_.Get(); }
  // The running state's type, for --watch.
  std::string ReportState() const override;

 protected:
  void OnStart() override;
  void OnDestroy() override;
  virtual void EndGameListen() = 0;
  virtual void InitAndSetFirstState() = 0;

  Ref<NpcState> current_;

 private:
  void EndOfGame() { EndGameListen(); }
  bool subscribed_ = false;
};

// A character driven by one state of type S at a time, switched by type.
template <class S>
class Npc : public NpcBase {
 public:
  // Ends the current state and starts the first T on the character or its active descendants.
  template <class T>
  void SwitchState() {
    if (S* cur = _currentState.Get()) cur->EndState();
    T* next = gameObject().template GetComponentInChildren<T>();
    _currentState = Ref<S>(next);
    current_ = Ref<NpcState>(next);
    if (next) next->StartState();
  }
  S* currentState() const { return _currentState.Get(); }

 protected:
  Ref<S> _currentState;
};

}  // namespace haunt
