/*
 * Shuts a character down in one entry step, with no routine: hooks, layer, radars, agent, then the
 * death animation.
 */
#include "game/ai_graph/AiStateDie.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/combat/TargetsRadar.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(AiStateDie) {}

void AiStateDie::OnStateEnter(AiState* previousState) {
  AiState::OnStateEnter(previousState);
  const int dead = world().GetSystem<PhysicsWorld>().NameToLayer("DeadUnit");
  // A negative index is not a usable layer, so the object keeps the one it has.
  if (dead >= 0) gameObject().SetLayer(dead);
  // Collected first: switching one radar's object off hides the radars below it from the walk.
  std::vector<Ref<GameObject>> radars;
  for (TargetsRadar* r : gameObject().GetComponentsInChildren<TargetsRadar>())
    radars.emplace_back(&r->gameObject());
  // Whole objects are switched off, so other components sitting on a radar's object go dark with
  // it.
  for (auto& r : radars)
    if (GameObject* go = r.Get()) go->SetActive(false);
  if (NavAgent* a = agent()) a->Enable(false);
  if (UnitAnimatorController* a = animator()) a->Die();
}

}  // namespace haunt
