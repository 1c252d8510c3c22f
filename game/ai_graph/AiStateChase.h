#pragma once
#include "game/ai_graph/AiState.h"

namespace haunt {

// Runs after the nearest target of the enter radar, or after whoever hit the character last;
// with nobody to chase it raises AiStateExit, every frame until the graph leaves it.
class AiStateChase : public AiState {
  HAUNT_TYPE(AiStateChase, AiState)
 public:
  float chaseRadius = 4.f;
  Ref<GameObject> target;

  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;

 private:
  Routine Chase();
};

}  // namespace haunt
