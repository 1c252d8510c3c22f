/*
 * Forwards what happens to a character to its trigger hub. The base resolves the hub once, at
 * creation; the damage and kill observers then subscribe to a component on their own object, and
 * their handlers go through InvokeTrigger. Destruction removes the same handlers from the same
 * component.
 */
#include "game/ai_graph/AiObserver.h"

#include "engine/core/GameObject.h"
#include "game/ai_graph/AiTriggers.h"
#include "game/combat/AttackController.h"
#include "game/combat/Hitpoints.h"

namespace haunt {

HAUNT_REGISTER(AiObserver) {}
HAUNT_REGISTER(AiObserverDamage) {}
HAUNT_REGISTER(AiObserverKill) {}

void AiObserver::OnCreate() {
  aiTriggers = Ref<AiTriggers>(gameObject().GetComponentInParent<AiTriggers>(true));
}

void AiObserver::InvokeTrigger(AiTriggerType trigger) {
  // With no hub to be had, the trigger is dropped silently.
  if (AiTriggers* hub = aiTriggers.Get()) hub->InvokeTrigger(trigger);
}

void AiObserverDamage::OnCreate() {
  // The hub is resolved before subscribing, so no event can arrive while aiTriggers is still
  // unset.
  AiObserver::OnCreate();
  hitpoints_ = Ref<Hitpoints>(gameObject().GetComponent<Hitpoints>());
  if (Hitpoints* hp = hitpoints_.Get()) {
    hp->OnTakeDamage.Add(this, &AiObserverDamage::Damaged);
    hp->OnDie.Add(this, &AiObserverDamage::Died);
  }
}

void AiObserverDamage::OnDestroy() {
  // Empty when the object had no Hitpoints; nothing was subscribed then, so nothing is removed.
  if (Hitpoints* hp = hitpoints_.Get()) {
    hp->OnTakeDamage.Remove(this, &AiObserverDamage::Damaged);
    hp->OnDie.Remove(this, &AiObserverDamage::Died);
  }
}

void AiObserverKill::OnCreate() {
  AiObserver::OnCreate();
  controller_ = Ref<AttackController>(gameObject().GetComponent<AttackController>());
  if (AttackController* c = controller_.Get()) c->OnKillTarget.Add(this, &AiObserverKill::Killed);
}

void AiObserverKill::OnDestroy() {
  if (AttackController* c = controller_.Get()) c->OnKillTarget.Remove(this, &AiObserverKill::Killed);
}

}  // namespace haunt
