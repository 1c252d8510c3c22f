#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavHit.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavPath.h"

#include <glm/vec3.hpp>

namespace haunt {

class NavMeshSystem;

// Walks its object over the world's navigation mesh. The NavMeshSystem moves every enabled agent once a
// frame, after the update hooks, in creation order: along its path (speeding up by `acceleration` to
// `speed`, slowing down to stop within `stoppingDistance` of the end, turning towards travel at
// `angularSpeed`), or by a velocity set by hand, kept on the mesh surface. Without a path a moving agent
// slows to a halt at `acceleration`.
//
// Paths are computed at once when asked, so pathPending() is true only from SetDestination() until the
// agent's next move, mimicking an engine that computes them in the background.
class NavMeshAgent : public Component {
  HAUNT_TYPE(NavMeshAgent, Component)
 public:
  float speed = 3.5f;          // metres per second
  float acceleration = 8.f;    // metres per second squared
  float angularSpeed = 120.f;  // degrees per second
  float stoppingDistance = 0.f;
  // The mesh is baked for one agent size (NavBakeSettings); these describe the character.
  float radius = 0.3f;
  float height = 1.8f;
  bool updateRotation = true;  // turn the object towards travel

  glm::vec3 velocity() const { return velocity_; }
  // Moves the agent by `v` at its next move instead of steering; steering then carries on from it.
  void SetVelocity(const glm::vec3& v);

  bool isOnNavMesh() const;
  bool hasPath() const { return hasPath_; }
  bool pathPending() const { return pathPending_; }
  NavPathStatus pathStatus() const { return path_.status; }
  // Distance along the path from the agent to its end; 0 without a path.
  float remainingDistance() const;
  // A path that is not invalid whose end is farther than stoppingDistance.
  bool HasWayToGo() const;
  // Raised after each of its moves that ends without a way to go, and whenever its path changes or it
  // goes: what a walk waiting to arrive waits on (WaitFramesWhile). Moving its object by other means,
  // or changing stoppingDistance, is seen at its next move.
  WaitWake& arrivalWake() { return arrival_; }
  const NavPath& path() const { return path_; }
  const glm::vec3& destination() const { return destination_; }

  // Computes a path to `target` and follows it; false (and no path) when there is none.
  bool SetDestination(const glm::vec3& target);
  void ResetPath();
  // A path from the agent to `target` without following it; false when it is invalid.
  bool CalculatePath(const glm::vec3& target, NavPath& path) const;
  // A ray over the mesh surface from the agent to `target`; true when it hit the walkable edge.
  bool Raycast(const glm::vec3& target, NavHit& hit) const;
  // Puts the agent on the mesh point nearest `position` (within the snap distance), dropping its path.
  bool Warp(const glm::vec3& position);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class NavMeshSystem;
  void Move(float dt, const NavMesh& mesh);  // one frame of motion, called by the system
  void Travel(float dt, const NavMesh& mesh);
  void FollowPath(float dt, const glm::vec3& position);
  void Turn(float dt);
  float FirstLeg() const;
  void PrefetchMove() const;  // asks for what Move reads besides the agent itself
  NavMeshSystem* system() const;

  glm::vec3 velocity_{0.f};
  bool velocityByHand_ = false;
  bool hasPath_ = false;
  bool pathPending_ = false;
  NavPath path_;
  size_t nextCorner_ = 1;
  glm::vec3 destination_{0.f};
  unsigned long long serial_ = 0;  // creation order among agents
  NavMesh::SampleHint ground_;     // where the last move's snap onto the surface landed
  WaitWake arrival_;
};

}  // namespace haunt
