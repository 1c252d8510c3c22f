#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshSystem.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace haunt {
namespace {

// The agent aims this far inside its stopping distance so that it ends within it, not on its rim.
constexpr float kArriveMargin = 0.01f;
constexpr float kAtEnd = 1e-3f;

glm::vec3 Horizontal(const glm::vec3& v) {
  return {v.x, 0.f, v.z};
}

}  // namespace

HAUNT_REGISTER(NavMeshAgent) {
  t.Field("speed", &NavMeshAgent::speed);
  t.Field("acceleration", &NavMeshAgent::acceleration);
  t.Field("angularSpeed", &NavMeshAgent::angularSpeed);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
  t.Field("radius", &NavMeshAgent::radius);
  t.Field("height", &NavMeshAgent::height);
  t.Field("updateRotation", &NavMeshAgent::updateRotation);
}

// May give null, so callers test it; Move() does not, as the system itself is calling.
NavMeshSystem* NavMeshAgent::system() const {
  return world().FindSystem<NavMeshSystem>();
}

// Drawn once per agent, so disabling and enabling it again returns it to the same place in the
// moving order.
void NavMeshAgent::OnCreate() {
  serial_ = world().GetSystem<NavMeshSystem>().NextSerial();
}

void NavMeshAgent::OnEnable() {
  world().GetSystem<NavMeshSystem>().Register(this);
}

void NavMeshAgent::OnDisable() {
  ResetPath();
  velocity_ = glm::vec3(0.f);
  velocityByHand_ = false;
  if (NavMeshSystem* s = system()) s->Unregister(this);
}

void NavMeshAgent::OnDestroy() {
  if (NavMeshSystem* s = system()) s->Unregister(this);
  arrival_.Raise();
}

// The flag marks the override, not the value: a zero velocity holds an agent still for one move
// even when it has a path.
void NavMeshAgent::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  velocityByHand_ = true;
}

bool NavMeshAgent::isOnNavMesh() const {
  const NavMeshSystem* s = system();
  return isActiveAndEnabled() && s &&
         s->mesh().IsOnMesh(transform().position(), s->mesh().settings().snapDistance);
}

// The first term of remainingDistance()'s sum. Adding the later legs (never negative) cannot make
// a float sum smaller, so it is a lower bound that gives the same answer wherever it settles one.
float NavMeshAgent::FirstLeg() const {
  return glm::distance(transform().position(), path_.corners[nextCorner_]);
}

void NavMeshAgent::PrefetchMove() const {
  Prefetch(&transform(), sizeof(Transform));
  if (nextCorner_ < path_.corners.size()) Prefetch(&path_.corners[nextCorner_], sizeof(glm::vec3));
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath_ || nextCorner_ >= path_.corners.size()) return 0.f;
  float left = FirstLeg();
  for (size_t i = nextCorner_ + 1; i < path_.corners.size(); ++i)
    left += glm::distance(path_.corners[i - 1], path_.corners[i]);
  return left;
}

bool NavMeshAgent::HasWayToGo() const {
  if (pathStatus() == NavPathStatus::Invalid) return false;
  if (hasPath_ && nextCorner_ < path_.corners.size() && FirstLeg() > stoppingDistance) return true;
  return remainingDistance() > stoppingDistance;
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavPath& path) const {
  path.Clear();
  const NavMeshSystem* s = system();
  if (!isActiveAndEnabled() || !s) return false;
  return s->mesh().FindPath(transform().position(), target, path) != NavPathStatus::Invalid;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  arrival_.Raise();
  destination_ = target;
  hasPath_ = CalculatePath(target, path_);
  pathPending_ = hasPath_;
  nextCorner_ = 1;
  return hasPath_;
}

void NavMeshAgent::ResetPath() {
  arrival_.Raise();
  hasPath_ = false;
  pathPending_ = false;
  path_.Clear();
  nextCorner_ = 1;
}

bool NavMeshAgent::Raycast(const glm::vec3& target, NavHit& hit) const {
  hit = NavHit{};
  hit.position = transform().position();
  const NavMeshSystem* s = system();
  if (!isActiveAndEnabled() || !s) return false;
  return s->mesh().Raycast(hit.position, target, hit);
}

// When no mesh point is near enough, position, path and velocity all stay as they were.
bool NavMeshAgent::Warp(const glm::vec3& position) {
  const NavMeshSystem* s = system();
  glm::vec3 on;
  if (!s || !s->mesh().SamplePosition(position, s->mesh().settings().snapDistance, on)) return false;
  transform().SetPosition(on);
  ResetPath();
  velocity_ = glm::vec3(0.f);
  velocityByHand_ = false;
  return true;
}

void NavMeshAgent::Move(float dt, const NavMesh& mesh) {
  Travel(dt, mesh);
  if (arrival_.armed() && !HasWayToGo()) arrival_.Raise();
}

void NavMeshAgent::Travel(float dt, const NavMesh& mesh) {
  pathPending_ = false;
  if (dt <= 0.f) return;
  glm::vec3 position = transform().position();
  glm::vec3 ground;
  if (!mesh.SamplePosition(position, mesh.settings().snapDistance, ground, ground_)) {
    velocity_ = glm::vec3(0.f);
    velocityByHand_ = false;
    return;
  }
  // An agent placed or pushed a little off the surface steps onto it; that is not travel.
  if (ground != position) {
    position = ground;
    transform().SetPosition(position);
  }

  if (velocityByHand_ || !hasPath_) {
    if (!velocityByHand_) {  // coasting without a path: brake to a halt
      const float s = glm::length(velocity_);
      velocity_ = s > 0.f ? velocity_ * (std::max(0.f, s - acceleration * dt) / s) : velocity_;
    }
    velocityByHand_ = false;
    if (glm::dot(velocity_, velocity_) > 0.f) {
      const glm::vec3 reached = mesh.MoveAlongSurface(position, position + velocity_ * dt);
      velocity_ = (reached - position) / dt;
      transform().SetPosition(reached);
    }
  } else {
    FollowPath(dt, position);
  }
  Turn(dt);
}

void NavMeshAgent::FollowPath(float dt, const glm::vec3& position) {
  const float stopAt = std::max(0.f, stoppingDistance - kArriveMargin);
  // Speed up towards `speed`, but never faster than lets the agent brake to rest where it must stop.
  float s = std::min(glm::length(velocity_) + acceleration * dt, speed);
  float step;
  // Far from the end the first leg alone decides (see FirstLeg): every test below comes out as it
  // would with the whole remaining distance, so the path is summed only near its end.
  const float nearToGo = nextCorner_ < path_.corners.size() ? FirstLeg() - stopAt : 0.f;
  if (nearToGo > 1e-4f && s <= std::sqrt(2.f * acceleration * nearToGo) && s * dt <= nearToGo) {
    step = s * dt;
  } else {
    const float remaining = remainingDistance();
    const float toGo = remaining - stopAt;
    if (toGo <= 1e-4f) {
      velocity_ = glm::vec3(0.f);
      if (remaining <= kAtEnd) ResetPath();  // on the end point itself: the path is done
      return;
    }
    s = std::min(s, std::sqrt(2.f * acceleration * toGo));
    step = std::min(s * dt, toGo);
  }

  glm::vec3 p = position;
  while (step > 0.f && nextCorner_ < path_.corners.size()) {
    const glm::vec3 toCorner = path_.corners[nextCorner_] - p;
    const float length = glm::length(toCorner);
    if (length <= step) {
      p = path_.corners[nextCorner_++];
      step -= length;
    } else {
      p += toCorner * (step / length);
      step = 0.f;
    }
  }
  // Heights come from the path's corners; the next move settles the agent onto the detailed surface.
  velocity_ = (p - position) / dt;
  transform().SetPosition(p);
}

void NavMeshAgent::Turn(float dt) {
  // Height is left out so that slopes do not tilt the object. Below 0.001 of horizontal speed
  // there is no usable direction to normalize.
  const glm::vec3 heading = Horizontal(velocity_);
  if (!updateRotation || glm::dot(heading, heading) < 1e-6f) return;
  if (glm::dot(glm::normalize(heading), transform().forward()) > 0.999999f) return;  // facing it already
  transform().SetRotation(RotateTowards(transform().rotation(), LookRotation(heading), angularSpeed * dt));
}

}  // namespace haunt
