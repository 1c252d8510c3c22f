#pragma once
#include <glm/vec2.hpp>

#include "game/ai_graph/AiState.h"

namespace haunt {

class AiRoute;
class Transform;

// Walks a loop of way points at a fraction of the ranged speed, pausing at each.
class AiStateRoute : public AiStateRanged {
  HAUNT_TYPE(AiStateRoute, AiStateRanged)
 public:
  glm::vec2 idleTimeRange{3, 5};
  float speedRatio = 0.5f;
  float signRadius = 3.f;
  Ref<AiRoute> aiRoute;

  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;
  Transform* currentRoutePoint() const;

 private:
  Routine Walk();
  Ref<GameObject> currentRoutePoint_;
};

}  // namespace haunt
