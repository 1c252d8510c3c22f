#pragma once
#include "game/ai_graph/AiState.h"

namespace haunt {

// Runs after the nearest target of the enter radar, or after whoever hit the character last;
// with nobody to chase it raises AiStateExit, every frame until the graph leaves it. Given the
// radar of the attack range, a chase begun with a target already inside it raises RangeEnter as it
// is entered: that target arrived while nobody listened for it.
class AiStateChase : public AiState {
  HAUNT_TYPE(AiStateChase, AiState)
 public:
  float chaseRadius = 4.f;
  Ref<TargetsRadar> attackRadiusRadar;  // optional
  Ref<GameObject> target;

  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;

 private:
  Routine Chase();
};

}  // namespace haunt
