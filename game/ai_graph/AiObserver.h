#pragma once
#include "engine/core/Component.h"
#include "game/ai_graph/AiTriggerType.h"

namespace haunt {

class AiTriggers;
class AttackController;
class Hitpoints;

// Turns something that happens to a character into a trigger on its hub (found on the observer's
// object or the nearest parent that has one, when the observer is created).
class AiObserver : public Component {
  HAUNT_TYPE(AiObserver, Component)
 public:
  Ref<AiTriggers> aiTriggers;

 protected:
  AiObserver() = default;
  void OnCreate() override;  // overrides call it first
  virtual void InvokeTrigger(AiTriggerType trigger);
};

// Damage raises TakeDamage; the hit points reaching zero raise Die.
class AiObserverDamage : public AiObserver {
  HAUNT_TYPE(AiObserverDamage, AiObserver)

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Damaged() { InvokeTrigger(AiTriggerType::TakeDamage); }
  void Died() { InvokeTrigger(AiTriggerType::Die); }
  Ref<Hitpoints> hitpoints_;
};

// The attack controller's kill raises Kill.
class AiObserverKill : public AiObserver {
  HAUNT_TYPE(AiObserverKill, AiObserver)

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Killed() { InvokeTrigger(AiTriggerType::Kill); }
  Ref<AttackController> controller_;
};

}  // namespace haunt
