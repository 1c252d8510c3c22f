#pragma once
#include "engine/core/Component.h"

namespace haunt {

class Animator;
class PlayerMove;

// Plays the ghost's model animations from its movement, and its death on defeat:
// the model swells and shrinks away.
class PlayerAnimator : public Component {
  HAUNT_TYPE(PlayerAnimator, Component)

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Move();
  void Idle();
  void Die();

  Ref<Animator> animator;
  Ref<PlayerMove> playerMove;
  bool subscribed_ = false;
};

}  // namespace haunt
