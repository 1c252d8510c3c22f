#pragma once
#include "game/ai_graph/AiState.h"

namespace haunt {

// Keeps walking to where the ghost is, refreshing the destination every 0.3 s. Leaving the state
// does not stop the agent: the last move runs to its end.
class AiStateFollow : public AiStateRanged {
  HAUNT_TYPE(AiStateFollow, AiStateRanged)
 public:
  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;

 private:
  Routine Follow();
};

}  // namespace haunt
