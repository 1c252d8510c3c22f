/*
 * Gives each state its agent and animator, and the wandering that runs as two loops side by side.
 * Patrol issues the moves and plays Walk, while IdleWatcher polls the agent for stops; neither
 * loop ends by itself, so they run until their routines are stopped.
 */
#include "game/townsfolk/NpcState.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(NpcState) {
  t.Field("_moveSpeed", &NpcState::_moveSpeed);
  t.Field("OnStartStateFx", &NpcState::OnStartStateFx);
  t.Field("OnEndStateFx", &NpcState::OnEndStateFx);
}

void NpcState::Init() {
  _agent = Ref<NavAgent>(gameObject().GetComponentInParent<NavAgent>(true));
  // The animator is searched for from the agent's object down, so a state on one child can find it
  // on another; without an agent both stay empty.
  if (NavAgent* a = _agent.Get())
    _animator =
        Ref<UnitAnimatorController>(a->gameObject().GetComponentInChildren<UnitAnimatorController>(true));
}

void NpcState::StartState() {
  if (NavAgent* a = agent()) a->SetSpeed(_moveSpeed);
  OnStartStateFx.Invoke();
}

void NpcState::EndState() {
  OnEndStateFx.Invoke();
}

Routine NpcState::Patrol(glm::vec2 delay, glm::vec2 distance) {
  StartRoutine(IdleWatcher());
  Random& random = world().random();
  for (;;) {
    co_await WaitForSeconds(random.Range(delay.x, delay.y));
    if (UnitAnimatorController* a = animator()) a->Walk();
    // A random point on the unit sphere, flattened: a uniformly random heading.
    const float z = random.Range(-1.f, 1.f), phi = random.Range(0.f, 6.2831853f);
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    glm::vec3 direction(r * std::cos(phi), 0.f, z);
    // A point near the top or bottom of the sphere flattens to almost nothing and cannot be
    // normalized, so a fixed heading replaces it.
    direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 0, 1);
    const float length = random.Range(distance.x, distance.y);
    if (NavAgent* a = agent()) a->MoveToPositionAsync(transform().position() + direction * length);
  }
}

Routine NpcState::IdleWatcher() {
  bool setIdle = false;
  for (;;) {
    co_await WaitForSeconds(0.2);
    NavAgent* a = agent();
    if (!a) continue;
    // setIdle lets Idle play once per stop instead of every 0.2 s.
    if (!a->IsMoving() && !setIdle) {
      if (UnitAnimatorController* anim = animator()) anim->Idle();
      setIdle = true;
    } else if (a->IsMoving() && setIdle) {
      setIdle = false;
    }
  }
}

}  // namespace haunt
