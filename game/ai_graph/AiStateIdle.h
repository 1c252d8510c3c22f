#pragma once
#include "game/ai_graph/AiState.h"

namespace haunt {

// Stands still, noticing what comes within `signRadius`.
class AiStateIdle : public AiState {
  HAUNT_TYPE(AiStateIdle, AiState)
 public:
  float signRadius = 3.f;

  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState*) override {}
};

}  // namespace haunt
