/*
 * Runs the attack on the ghost while this state is current. Init looks up the attack controller
 * and the ghost's PlayerMove; entry then switches on the controller, the freeze and the canon, and
 * exit switches them off.
 */
#include "game/ai_graph/AiStateAttack.h"

#include "engine/core/GameObject.h"
#include "game/combat/AttackController.h"
#include "game/combat/CanonFX.h"
#include "game/ghost/PlayerInstance.h"
#include "game/ghost/PlayerMove.h"

namespace haunt {

HAUNT_REGISTER(AiStateAttack) {
  t.Field("canon", &AiStateAttack::canon);
}

void AiStateAttack::Init() {
  attackController = Ref<AttackController>(gameObject().GetComponent<AttackController>());
  PlayerInstance* ghost = PlayerInstance::Instance();
  // With no ghost at this moment the reference stays empty until the next Init, and both entry and
  // exit skip the freeze.
  playerMove = Ref<PlayerMove>(ghost ? ghost->gameObject().GetComponent<PlayerMove>() : nullptr);
}

void AiStateAttack::OnStateEnter(AiState* previousState) {
  AiStateRanged::OnStateEnter(previousState);
  if (AttackController* c = attackController.Get()) c->Enable();
  if (PlayerMove* m = playerMove.Get()) m->AddLaserFreeze();
  PlayerInstance* ghost = PlayerInstance::Instance();
  if (CanonFX* c = canon.Get(); c && ghost) c->ActivateCanon(&ghost->transform());
}

void AiStateAttack::OnStateExit(AiState*) {
  if (AttackController* c = attackController.Get()) c->Disable();
  // Goes through the reference entry used; were playerMove changed in between, the add and the
  // remove would not balance.
  if (PlayerMove* m = playerMove.Get()) m->RemoveLaserFreeze();
  if (CanonFX* c = canon.Get()) c->DeactivateCanon();
}

}  // namespace haunt
