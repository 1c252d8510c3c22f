#include "game/townsfolk/NavAgent.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"

namespace haunt {

HAUNT_REGISTER(NavAgent) {}

NavMeshAgent* NavAgent::engineAgent() const {
  return agent.Get();
}

void NavAgent::OnCreate() {
  agent = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
}

bool NavAgent::AgentEnabled() const {
  NavMeshAgent* a = agent.Get();
  return a && a->enabled();
}

float NavAgent::Speed() const {
  return agent ? agent->speed : 0.f;
}
void NavAgent::SetSpeed(float v) {
  if (agent) agent->speed = v;
}
float NavAgent::Acceleration() const {
  return agent ? agent->acceleration : 0.f;
}
void NavAgent::SetAcceleration(float v) {
  if (agent) agent->acceleration = v;
}
float NavAgent::AngularSpeed() const {
  return agent ? agent->angularSpeed : 0.f;
}
void NavAgent::SetAngularSpeed(float v) {
  if (agent) agent->angularSpeed = v;
}
glm::vec3 NavAgent::Velocity() const {
  return agent ? agent->velocity() : glm::vec3(0.f);
}

glm::vec3 NavAgent::AtOwnHeight(glm::vec3 p) const {
  return {p.x, transform().position().y, p.z};
}

void NavAgent::OnLateUpdate() {
  NavMeshAgent* a = agent.Get();
  if (!a || !a->enabled()) return;
  const glm::vec3 v = a->velocity();
  const glm::vec3 forward = transform().forward();
  const float sign = glm::dot(v, forward) >= 0.f ? 1.f : -1.f;
  relativeVelocity_ = a->speed > 0.f ? sign * glm::length(v) / a->speed : 0.f;
  // Not turned since the last frame: SignedAngle of a vector with itself is exactly +0 (sqrt(d * d)
  // is d while d * d stays finite, so acos sees 1), and the up axis is not needed.
  const float angle = forward == prevDirection && glm::dot(forward, forward) < 1e18f
                          ? 0.f
                          : SignedAngle(prevDirection, forward, transform().up());
  const float perFrame = a->angularSpeed * world().time().deltaTime;
  relativeAngularVelocity_ = perFrame > 0.f ? angle / perFrame : 0.f;
  prevDirection = forward;
  isMoving = isMovingOnLastFrame || a->hasPath();
  isMovingOnLastFrame = false;
}

void NavAgent::Enable(bool state) {
  NavMeshAgent* a = agent.Get();
  if (!a) return;
  // Stop ignores a disabled agent, so it has to run before the switch. When the agent comes back
  // on, the stored direction is refreshed, or a turn made meanwhile would read as one frame's
  // spin.
  if (a->enabled())
    Stop();
  else
    prevDirection = transform().forward();
  a->SetEnabled(state);
}

void NavAgent::Stop() {
  if (!AgentEnabled()) return;
  StopAllRoutines();
  NavMeshAgent* a = agent.Get();
  a->arrivalWake().Clear();  // no walk of ours waits on it any more
  if (a->isOnNavMesh()) {
    a->ResetPath();
    a->SetVelocity(glm::vec3(0.f));
  }
  isBusy_ = false;
  isMoving = false;
  isMovingOnLastFrame = false;
}

bool NavAgent::CanMoveTo(glm::vec3 position, float pathLenghtMaxRatio) {
  NavMeshAgent* a = agent.Get();
  if (!a || !a->isOnNavMesh()) return false;
  NavPath path;
  if (!a->CalculatePath(AtOwnHeight(position), path) || path.status != NavPathStatus::Complete) return false;
  if (pathLenghtMaxRatio <= 0.f) return true;
  const float straight = glm::distance(path.corners.front(), path.corners.back());
  // A 12 m path over a 10 m straight line gives 1.2. Equal end points divide by zero, and the
  // finite check then refuses them.
  const float ratio = path.Length() / straight;
  return std::isfinite(ratio) && ratio <= pathLenghtMaxRatio;
}

void NavAgent::MoveToPositionAsync(glm::vec3 position) {
  // The walk it replaces would only watch the same agent to the same end: re-planning every few
  // seconds would otherwise pile up one such watcher per call until the agent arrives.
  StopRoutine(move_);
  move_ = StartRoutine(MoveRoutine(AtOwnHeight(position)));
}

Routine NavAgent::MoveRoutine(glm::vec3 goal) {
  isBusy_ = true;
  if (NavMeshAgent* a = agent.Get()) a->SetDestination(goal);
  while (agent && agent->pathPending()) co_await NextFrame();
  // A partial path (the goal off the mesh or cut off) is walked to its end, the reachable point
  // nearest the goal: ending at once would leave a caller that re-plans when the agent stops
  // running on the spot. Only an invalid path ends the move at once. The agent says when it may
  // have got there, so a walking crowd costs the wait lists nothing a frame.
  if (NavMeshAgent* a = agent.Get())
    co_await WaitFramesWhile([this] { return agent && agent->HasWayToGo(); }, a->arrivalWake());
  Stop();
}

void NavAgent::MoveToTarget(GameObject* target) {
  if (!target) return;
  NavMeshAgent* a = agent.Get();
  if (!a) return;
  glm::vec3 goal = target->transform().position();
  goal.y = 0.f;
  if (glm::distance(goal, transform().position()) <= a->stoppingDistance) return;
  SetIsMoving(true);
  NavPath path;
  if (!a->isOnNavMesh() || !a->CalculatePath(goal, path) || path.corners.size() < 2) return;
  const glm::vec3 direction = path.corners[1] - transform().position();
  // Speeds up by one fixed step per call: 1 m/s with acceleration 8 and a 0.02 s step becomes
  // 1.16, capped at the agent's speed.
  const float speed =
      std::clamp(glm::length(a->velocity()) + a->acceleration * world().time().fixedDeltaTime, 0.f, a->speed);
  const float len = glm::length(direction);
  a->SetVelocity(len > 0.f ? direction / len * speed : glm::vec3(0.f));
  TurnInDirection(direction);
}

void NavAgent::MoveInDirection(glm::vec3 direction) {
  NavMeshAgent* a = agent.Get();
  if (!a) return;
  const float step = world().time().fixedDeltaTime;
  glm::vec3 offset = glm::vec3(direction.x, 0.f, direction.z) * a->speed * step;
  if (offset == glm::vec3(0.f)) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    NavHit hit;
    // Looks past the step by the stopping distance: a unit direction at speed 4 over 0.02 s is
    // 0.08, so with a distance of 0.5 the probe is 0.58 ahead.
    const glm::vec3 probe = transform().position() + offset + glm::normalize(offset) * a->stoppingDistance;
    if (!a->Raycast(probe, hit)) break;
    // Removes the part that runs into the edge, leaving a slide along it; if the slide is blocked
    // too, the agent halts.
    offset -= glm::dot(offset, hit.normal) * hit.normal;
    if (attempt == 1) {
      a->SetVelocity(glm::vec3(0.f));
      return;
    }
    if (offset == glm::vec3(0.f)) break;
  }
  SetIsMoving(true);
  a->SetVelocity(offset / step);
}

void NavAgent::TurnInDirection(glm::vec3 direction) {
  if (glm::length(direction) < 1e-5f) return;
  const float maxDegrees = AngularSpeed() * world().time().deltaTime;
  transform().SetRotation(RotateTowards(transform().rotation(), LookRotation(direction), maxDegrees));
}

void NavAgent::TurnToDirectionAsync(glm::vec3 direction) {
  StartRoutine(TurnRoutine(direction));
}

void NavAgent::TurnToObjectAsync(GameObject* target) {
  if (target) StartRoutine(TurnRoutine(target->transform().position() - transform().position()));
}

Routine NavAgent::TurnRoutine(glm::vec3 direction) {
  isBusy_ = true;
  const glm::quat origin = transform().rotation();
  direction.y = 0.f;
  const glm::quat goal = LookRotation(direction);
  // The same rotation held with the other sign would make the blend swing round the long way.
  const glm::quat near = glm::dot(origin, goal) < 0.f ? -goal : goal;
  const float speed = AngularSpeed();
  // 90 degrees at 180 per second takes 0.5 s; a zero angular speed gives no duration and snaps to
  // the goal.
  const float duration = speed > 0.f ? AngleBetween(direction, transform().forward()) / speed : 0.f;
  float counter = 0.f;
  while (counter < duration) {
    counter += world().time().deltaTime;
    const float t = std::clamp(counter / duration, 0.f, 1.f);
    // Eases in and out: a quarter of the time covers about 0.16 of the turn.
    transform().SetRotation(glm::normalize(glm::lerp(origin, near, t * t * (3.f - 2.f * t))));
    co_await EndOfFrame();
  }
  transform().SetRotation(goal);
  Stop();
}

}  // namespace haunt
