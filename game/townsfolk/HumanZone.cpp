/*
 * Turns trigger callbacks into a flag that can be polled and events that can be followed.
 */
#include "game/townsfolk/HumanZone.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace haunt {

HAUNT_REGISTER(HumanZone) {}

void HumanZone::OnCreate() {
  if (auto* sphere = GetComponent<SphereCollider>())
    sphere->isTrigger = true;
  else
    world().log().Warning("HumanZone on " + gameObject().name() +
                          " needs a SphereCollider on the same object");
}

void HumanZone::OnTriggerEnter(Collider&) {
  // Set before the event, so handlers that ask IsGhostNear already see the new state.
  isGhostNear_ = true;
  OnGhostEnter();
}

void HumanZone::OnTriggerLeave(Collider&) {
  isGhostNear_ = false;
  OnGhostExit();
}

}  // namespace haunt
