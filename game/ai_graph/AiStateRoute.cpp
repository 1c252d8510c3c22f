/*
 * Entering scales the agent's speed and starts Walk, which goes from way point to way point until
 * the state exits or no next point is found. Leaving divides the speed by the same ratio, so enter
 * and exit must be paired and speedRatio must stay unchanged between them.
 */
#include "game/ai_graph/AiStateRoute.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ai_graph/AiRoute.h"
#include "game/combat/TargetsRadar.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStateRoute) {
  t.Field("idleTimeRange", &AiStateRoute::idleTimeRange);
  t.Field("speedRatio", &AiStateRoute::speedRatio);
  t.Field("signRadius", &AiStateRoute::signRadius);
  t.Field("aiRoute", &AiStateRoute::aiRoute);
}

namespace {
// A ratio of 0 would lose the speed for good on exit; such a route keeps the ranged speed.
bool UsableRatio(float r) {
  return r != 0.f;
}
}  // namespace

void AiStateRoute::OnStateEnter(AiState* previousState) {
  // The base goes first, so the radar radius and speed set below have the last word.
  AiStateRanged::OnStateEnter(previousState);
  if (TargetsRadar* r = radiusRadarEnter.Get()) r->SetRadius(signRadius);
  if (NavAgent* a = agent(); a && UsableRatio(speedRatio)) a->SetSpeed(a->Speed() * speedRatio);
  if (!UsableRatio(speedRatio))
    world().log().Warning("AiStateRoute on " + gameObject().name() +
                          ": speedRatio 0 is ignored; set a ratio above 0");
  StartRoutine(Walk());
}

void AiStateRoute::OnStateExit(AiState*) {
  OnStateExitFx.Invoke();
  // Undoes the scaling on entry: a speed of 4 at ratio 0.5 became 2, and 2 / 0.5 gives 4 again.
  if (NavAgent* a = agent(); a && UsableRatio(speedRatio)) a->SetSpeed(a->Speed() / speedRatio);
  StopAllRoutines();
  if (NavAgent* a = agent()) a->Stop();
}

Transform* AiStateRoute::currentRoutePoint() const {
  GameObject* go = currentRoutePoint_.Get();
  return go ? &go->transform() : nullptr;
}

Routine AiStateRoute::Walk() {
  AiRoute* route = aiRoute.Get();
  if (!route) {
    world().log().Warning("AiStateRoute on " + gameObject().name() + ": no aiRoute to walk; set one");
    co_return;
  }
  // The nearest point only marks where to join the loop; the first walk goes to the point that
  // follows it.
  currentRoutePoint_ = Ref<GameObject>(&route->GetNearestPoint(transform().position())->gameObject());
  for (;;) {
    if (idleTimeRange.y > 0.f) {
      if (UnitAnimatorController* a = animator()) a->Idle();
      co_await WaitForSeconds(world().random().Range(idleTimeRange.x, idleTimeRange.y));
    }
    // Fetched again on each round because the route may have been destroyed during the waits.
    route = aiRoute.Get();
    Transform* next = route ? route->GetNextPoint(currentRoutePoint()) : nullptr;
    if (!next) {
      // An empty route: stand where the character is.
      if (UnitAnimatorController* a = animator()) a->Idle();
      co_return;
    }
    if (UnitAnimatorController* a = animator()) a->Walk();
    // Stored before the move, so currentRoutePoint names the point being walked to, not the last
    // one reached.
    currentRoutePoint_ = Ref<GameObject>(&next->gameObject());
    if (NavAgent* a = agent()) a->MoveToPositionAsync(next->position());
    co_await WaitWhile([this] { return AgentBusy(); });
  }
}

}  // namespace haunt
