#pragma once
#include <glm/vec2.hpp>

#include "engine/core/HookList.h"
#include "game/ai_graph/AiState.h"

namespace haunt {

class CitizenSavePoint;
class Ragdoll;

// Frightened: turns to the ghost, stands terrified for `_runDelay`, runs to the nearest save
// point, leaps out through it (counting down the level's citizens) and raises Die. Leaving the
// state (the level's end rests the graph) ends the run: no leap comes after it.
class AiStatePanic : public AiState {
  HAUNT_TYPE(AiStatePanic, AiState)
 public:
  Ref<Ragdoll> _ragdoll;
  float _moveSpeed = 3.f;
  float _runDelay = 1.f;
  glm::vec2 _jumpForce{9, 5};
  HookList OnJump;

  void Init() override;
  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;

 private:
  Routine Panic();
};

}  // namespace haunt
