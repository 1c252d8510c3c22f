/*
 * Drives the whole flight as one coroutine, started on entry and stopped on exit, so every wait is
 * a point where leaving the state cuts it short. Moves and turns are ordered on the agent, then
 * polled through AgentBusy. Init has to run before entry, because the leap uses the ragdoll found
 * there; without one the remaining steps still run.
 */
#include "game/ai_graph/AiStatePanic.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/CitizenSavePoint.h"
#include "game/townsfolk/EndGameGhostMode.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/Ragdoll.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStatePanic) {
  t.Field("_moveSpeed", &AiStatePanic::_moveSpeed);
  t.Field("_runDelay", &AiStatePanic::_runDelay);
  t.Field("_jumpForce", &AiStatePanic::_jumpForce);
  t.Field("OnJump", &AiStatePanic::OnJump);
}

void AiStatePanic::Init() {
  _ragdoll = Ref<Ragdoll>(gameObject().GetComponentInChildren<Ragdoll>(true));
}

void AiStatePanic::OnStateEnter(AiState* previousState) {
  AiState::OnStateEnter(previousState);
  if (NavAgent* a = agent()) a->SetSpeed(_moveSpeed);
  StartRoutine(Panic());
}

void AiStatePanic::OnStateExit(AiState* newState) {
  AiState::OnStateExit(newState);
  StopAllRoutines();
  if (NavAgent* a = agent()) a->Stop();
}

Routine AiStatePanic::Panic() {
  if (NavAgent* a = agent()) {
    a->Stop();
    if (PlayerInstance* ghost = PlayerInstance::Instance()) a->TurnToObjectAsync(&ghost->gameObject());
  }
  if (UnitAnimatorController* a = animator()) a->Terrify();
  co_await WaitForSeconds(_runDelay);

  CitizenSavePoint* nearest = nullptr;
  float best = 0.f;
  for (CitizenSavePoint* p : world().FindObjectsOfType<CitizenSavePoint>()) {
    const float d = glm::distance(p->transform().position(), transform().position());
    // The first point is taken at any distance, and the strict comparison keeps the earlier of
    // equals: distances 7, 4, 4 pick the second.
    if (!nearest || d < best) {
      nearest = p;
      best = d;
    }
  }
  if (!nearest) {
    world().log().Warning("AiStatePanic on " + gameObject().name() +
                          ": the level has no CitizenSavePoint to run to; add at least one");
    co_return;  // stays terrified where it stands
  }
  // The waits below span frames in which the point may be destroyed, so it is held by reference
  // and tested after each one.
  Ref<CitizenSavePoint> point(nearest);
  if (NavAgent* a = agent()) a->MoveToPositionAsync(nearest->JumpPosition());
  if (UnitAnimatorController* a = animator()) a->Run();
  co_await WaitWhile([this] { return AgentBusy(); });
  if (!point) co_return;
  if (NavAgent* a = agent()) a->TurnToObjectAsync(&point->gameObject());
  co_await WaitWhile([this] { return AgentBusy(); });
  if (!point) co_return;

  if (NavAgent* a = agent()) a->Stop();
  if (UnitAnimatorController* a = animator()) a->Run();
  glm::vec3 direction = point->transform().position() - transform().position();
  // Flattened so that lift comes from _jumpForce.y alone. An offset of (3, 2, 4) becomes (0.6, 0,
  // 0.8), and the default force is then (5.4, 5, 7.2).
  direction.y = 0.f;
  const float length = glm::length(direction);
  // Standing directly above or below the point leaves no horizontal direction, and dividing by
  // that length would give invalid numbers.
  direction = length > 1e-6f ? direction / length : transform().forward();
  if (Ragdoll* r = _ragdoll.Get()) {
    r->Enable();
    r->AddForce(direction * _jumpForce.x + glm::vec3(0, 1, 0) * _jumpForce.y);
  }
  point->UseSavePoint();
  if (EndGameGhostMode* mode = EndGameGhostMode::Instance()) mode->DecreaseCitizens();
  OnJump.Invoke();
  // Raised last because the graph may leave this state in response; the count and OnJump are done
  // by then.
  RaiseTrigger(AiTriggerType::Die);
}

}  // namespace haunt
