#pragma once
#include "engine/core/HookList.h"
#include "game/ai_graph/AiState.h"

namespace haunt {

// Runs once to a random reachable point `escapeRadius` away, then raises AiStateExit.
class AiStateEscape : public AiState {
  HAUNT_TYPE(AiStateEscape, AiState)
 public:
  float escapeRadius = 5.f;
  HookList OnEscapeStartFx;
  int32_t moveAttempts = 30;

  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;
  glm::vec3 GetPoint();

 private:
  Routine Escape();
};

}  // namespace haunt
