#pragma once
#include <glm/vec2.hpp>

#include "game/ai_graph/AiState.h"

namespace haunt {

// Wanders about the point where the graph was enabled: pause, walk to a reachable point within
// `patrolRadius`, pause again. With no radius it stands and looks about instead.
class AiStatePatrol : public AiStateRanged {
  HAUNT_TYPE(AiStatePatrol, AiStateRanged)
 public:
  float patrolRadius = 0.f;
  glm::vec2 idleTimeRange{0, 0};
  float minDistanceRatio = 0.5f;
  glm::vec3 originPosition{0.f};
  int32_t moveAttempts = 30;

  void Init() override;
  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;
  glm::vec3 GetPatrolPoint();

 private:
  Routine Patrol();
};

}  // namespace haunt
