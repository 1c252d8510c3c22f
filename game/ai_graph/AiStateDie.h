#pragma once
#include "game/ai_graph/AiState.h"

namespace haunt {

// The end: the character leaves the living layers, its radars go dark, its agent stops and the
// death animation plays.
class AiStateDie : public AiState {
  HAUNT_TYPE(AiStateDie, AiState)
 public:
  void OnStateEnter(AiState* previousState) override;
};

}  // namespace haunt
