#pragma once
#include "game/ai_graph/AiObserver.h"

namespace haunt {

// When its character takes damage, alerts the neighbours around it: every collider in range whose
// own object carries a trigger hub gets Alert, once per collider; the character's own object never.
class AiObserverAlert : public AiObserver {
  HAUNT_TYPE(AiObserverAlert, AiObserver)
 public:
  float alertRadius = 3.f;

  // The alert as damage runs it; returns how many hubs were told.
  int AlertNeighbours();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Damaged() { AlertNeighbours(); }
  Ref<Hitpoints> hitpoints_;
};

}  // namespace haunt
