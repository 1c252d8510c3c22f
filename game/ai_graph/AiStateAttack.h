#pragma once
#include "game/ai_graph/AiState.h"

namespace haunt {

class AttackController;
class CanonFX;
class PlayerMove;

// Attacks the ghost: the attack controller runs, the laser is pinned on the ghost and slows it.
// Every entry adds one laser freeze and every exit removes one.
class AiStateAttack : public AiStateRanged {
  HAUNT_TYPE(AiStateAttack, AiStateRanged)
 public:
  Ref<CanonFX> canon;
  Ref<AttackController> attackController;
  Ref<PlayerMove> playerMove;

  void Init() override;
  void OnStateEnter(AiState* previousState) override;
  void OnStateExit(AiState* newState) override;
};

}  // namespace haunt
