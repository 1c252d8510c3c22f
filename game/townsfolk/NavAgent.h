#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace haunt {

class NavMeshAgent;

// The one way walking characters move and turn: walk to a point in the background, steer a step
// towards a target or along a direction, turn to face a direction, stop. After every frame's
// updates it measures the speed and turn rate relative to the maxima, for the animation.
class NavAgent : public Component {
  HAUNT_TYPE(NavAgent, Component)
 public:
  void Enable(bool state);
  void Stop();
  bool CanMoveTo(glm::vec3 position, float pathLenghtMaxRatio);
  void MoveToPositionAsync(glm::vec3 position);
  void MoveToTarget(GameObject* target);
  void MoveInDirection(glm::vec3 direction);
  void TurnToDirectionAsync(glm::vec3 direction);
  void TurnToObjectAsync(GameObject* target);
  void TurnInDirection(glm::vec3 direction);

  float Speed() const;
  void SetSpeed(float v);
  float Acceleration() const;
  void SetAcceleration(float v);
  float AngularSpeed() const;
  void SetAngularSpeed(float v);
  glm::vec3 Velocity() const;

  bool IsBusy() const { return isBusy_; }
  bool IsMoving() const { return isMoving; }
  float RelativeVelocity() const { return relativeVelocity_; }
  float RelativeAngularVelocity() const { return relativeAngularVelocity_; }
  NavMeshAgent* engineAgent() const;

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  void SetIsMoving(bool v) { isMoving = isMovingOnLastFrame = v; }
  bool AgentEnabled() const;
  glm::vec3 AtOwnHeight(glm::vec3 p) const;
  Routine MoveRoutine(glm::vec3 goal);
  Routine TurnRoutine(glm::vec3 direction);

  Ref<NavMeshAgent> agent;
  RoutineHandle move_;  // the walk under way; a new one replaces it
  bool isBusy_ = false;
  float relativeVelocity_ = 0.f;
  float relativeAngularVelocity_ = 0.f;
  glm::vec3 prevDirection{0.f};
  bool isMoving = false;
  bool isMovingOnLastFrame = false;
};

}  // namespace haunt
