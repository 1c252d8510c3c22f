/*
 * Turns movement and defeat into animator triggers. OnCreate finds the Animator on this object and
 * the PlayerMove on it or above, then hooks the start and end of a move to Move and Idle; without
 * a PlayerMove only defeat is followed.
 */
#include "game/ghost/PlayerAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/ghost/PlayerMove.h"
#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_REGISTER(PlayerAnimator) {}

void PlayerAnimator::OnCreate() {
  animator = Ref<Animator>(GetComponent<Animator>());
  playerMove = Ref<PlayerMove>(gameObject().GetComponentInParent<PlayerMove>(true));
  if (PlayerMove* move = playerMove.Get()) {
    move->OnMoveStart.Add(this, &PlayerAnimator::Move);
    move->OnMoveEnd.Add(this, &PlayerAnimator::Idle);
  }
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &PlayerAnimator::Die);
  subscribed_ = true;
}

void PlayerAnimator::OnDestroy() {
  if (subscribed_ && GlobalEventsSystem::Exists())
    GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &PlayerAnimator::Die);
}

void PlayerAnimator::Move() {
  if (Animator* a = animator.Get()) {
    // An Idle trigger not yet consumed would stay set and could fire after Move, so it is cleared
    // first.
    a->ResetTrigger("Idle");
    a->SetTrigger("Move");
  }
}

void PlayerAnimator::Idle() {
  if (Animator* a = animator.Get()) {
    a->ResetTrigger("Move");
    a->SetTrigger("Idle");
  }
}

void PlayerAnimator::Die() {
  if (Animator* a = animator.Get()) a->SetTrigger("Die");
  Tweens& tweens = Tweens::Of(world());
  // The steps run one after the other: 0.5 s to scale 1.5, then 1.5 s down to 0.
  tweens.CreateSequence()
      .Append(tweens.DoScale(transform(), glm::vec3(1.5f), 0.5f))
      .Append(tweens.DoScale(transform(), glm::vec3(0.f), 1.5f));
}

}  // namespace haunt
