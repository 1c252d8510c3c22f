/*
 * Carries a trap through one throw: flight, landing, arming, a catch or a timeout, and the return
 * to its owner. Throw starts ThrowRoutine, which hands over to Activation, and both record their
 * progress in phase_. ReturnToRest restores the parent, pose, scale and constraint that OnCreate
 * saved, so those must be read before its first call. Victory or Defeat sets a flag that rules out
 * later catches.
 */
#include "game/townsfolk/HunterTrap.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PositionConstraint.h"
#include "engine/tween/Tweens.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/townsfolk/HumanZone.h"

namespace haunt {

HAUNT_REGISTER(HunterTrap) {
  t.Field("flyTime", &HunterTrap::flyTime);
  t.Field("activationDelay", &HunterTrap::activationDelay);
  t.Field("activeDuration", &HunterTrap::activeDuration);
  t.Field("deactivationDelay", &HunterTrap::deactivationDelay);
  t.Field("_zone", &HunterTrap::_zone);
  t.Field("visual", &HunterTrap::visual);
  t.Field("ActivateFX", &HunterTrap::ActivateFX);
  t.Field("DeactivateFX", &HunterTrap::DeactivateFX);
  t.Field("OnThrowFx", &HunterTrap::OnThrowFx);
  t.Field("OnLandFx", &HunterTrap::OnLandFx);
  t.Field("OnCatchFx", &HunterTrap::OnCatchFx);
}

void HunterTrap::OnCreate() {
  Transform* parent = transform().parent();
  _startParent = Ref<GameObject>(parent ? &parent->gameObject() : nullptr);
  _startPosition = transform().localPosition();
  _startRotation = transform().localRotation();
  if (GameObject* v = visual.Get()) _startScale = v->transform().localScale();
  constraint_ = Ref<PositionConstraint>(GetComponent<PositionConstraint>());
  ReturnToRest();
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &HunterTrap::EndOfGame);
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &HunterTrap::EndOfGame);
  subscribed_ = true;
}

void HunterTrap::OnDestroy() {
  // The event service may already be gone when the trap is destroyed.
  if (!subscribed_ || !GlobalEventsSystem::Exists()) return;
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &HunterTrap::EndOfGame);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &HunterTrap::EndOfGame);
}

// Stops whatever stage a throw has reached, including the Activation that calls it, so it has to
// stay the last step there.
void HunterTrap::ReturnToRest() {
  StopAllRoutines();
  if (HumanZone* zone = _zone.Get()) zone->gameObject().SetActive(false);
  GameObject* parent = _startParent.Get();
  transform().SetParent(parent ? &parent->transform() : nullptr, false);
  transform().SetLocalPosition(_startPosition);
  transform().SetLocalRotation(_startRotation);
  if (GameObject* v = visual.Get()) v->transform().SetLocalScale(_startScale);
  if (PositionConstraint* c = constraint_.Get()) c->SetConstraintActive(true);
  phase_ = "resting";
}

void HunterTrap::Throw(glm::vec3 point) {
  target_ = point;
  // A trap still out from an earlier throw is reset first, so each flight starts from the owner.
  ReturnToRest();
  // Constraint and parent would both tie the trap to its owner during the flight.
  if (PositionConstraint* c = constraint_.Get()) c->SetConstraintActive(false);
  transform().SetParent(nullptr, true);
  StartRoutine(ThrowRoutine(FloorBelow(point)));
  OnThrowFx.Invoke();
}

// Throwers aim at the ghost, which hovers a metre up: the trap lands on the floor under the aim
// (furniture and hidden volumes let it through), or at the aim itself where no floor is below.
glm::vec3 HunterTrap::FloorBelow(glm::vec3 point) const {
  constexpr float kAbove = 0.1f;  // an aim already on the floor still finds it
  constexpr float kReach = 5.f;
  auto& physics = world().GetSystem<PhysicsWorld>();
  // For an aim at height 1 the ray starts at 1.1 and reaches 5.1 down, to -4: exactly 5 below the
  // aim.
  const auto hit = physics.Raycast(point + glm::vec3(0, kAbove, 0), {0, -1, 0}, kReach + kAbove,
                                   physics.GetMask({"Default", "Ground"}));
  return hit ? hit->point : point;
}

Routine HunterTrap::ThrowRoutine(glm::vec3 point) {
  phase_ = "flying";
  Tweens& tweens = Tweens::Of(world());
  Sequence flight = tweens.CreateSequence();
  // Hop, flattening and levelling are joined and share flyTime, so the trap is a flat disc just as
  // it lands.
  flight.Join(tweens.DoJump(transform(), point, 2.f, 1, flyTime));
  if (GameObject* v = visual.Get())
    flight.Join(tweens.DoScale(v->transform(), glm::vec3(1.5f, 0.1f, 1.5f), flyTime));
  flight.Join(tweens.DoRotate(transform(), glm::vec3(0.f), flyTime));
  co_await flight;
  OnLandFx.Invoke();
  StartRoutine(Activation());
}

Routine HunterTrap::Activation() {
  phase_ = "landed";
  co_await WaitForSeconds(activationDelay);
  ActivateFX.Invoke();
  HumanZone* zone = _zone.Get();
  if (zone) zone->gameObject().SetActive(true);
  phase_ = "armed";
  // Counted in physics ticks, the pace at which the zone's state changes. At a fixed step of 0.02
  // s, 5 s last about 250 ticks.
  float counter = activeDuration;
  while (counter > 0) {
    co_await FixedTick();
    counter -= world().time().fixedDeltaTime;
    // The raw pointer dates from before the waits, so _zone is tested again on each tick in case
    // the zone was destroyed.
    if (!gameOver_ && zone && _zone && zone->IsGhostNear()) {
      phase_ = "caught";
      OnCatchFx.Invoke();
      GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
      // Holds the trap shut on the ghost after the defeat instead of disarming at once.
      co_await WaitForSeconds(100);
      break;
    }
  }
  if (HumanZone* z = _zone.Get()) z->gameObject().SetActive(false);
  DeactivateFX.Invoke();
  phase_ = "disarming";
  co_await WaitForSeconds(deactivationDelay);
  ReturnToRest();
}

}  // namespace haunt
