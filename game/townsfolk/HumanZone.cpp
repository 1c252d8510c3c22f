/*
 * Turns physics trigger reports into a flag and a pair of events. The flag counts only while the
 * collider that set it still exists and is active, which lets the fixed tick notice a lost
 * collider and send the missing exit.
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

bool HumanZone::IsGhostNear() const {
  const Collider* c = last_.Get();
  return isGhostNear_ && c && c->isActiveAndEnabled();
}

void HumanZone::OnFixedUpdate() {
  // The collider went away inside the sphere without a leave report: listeners hear of it here.
  if (isGhostNear_ && !IsGhostNear()) Leave();
}

void HumanZone::OnDisable() {
  isGhostNear_ = false;
  last_ = nullptr;
}

void HumanZone::OnTriggerEnter(Collider& other) {
  isGhostNear_ = true;
  last_ = Ref<Collider>(&other);
  OnGhostEnter();
}

void HumanZone::OnTriggerLeave(Collider&) {
  Leave();
}

void HumanZone::Leave() {
  // Cleared before the event, so a listener that asks IsGhostNear already gets false.
  isGhostNear_ = false;
  last_ = nullptr;
  OnGhostExit();
}

}  // namespace haunt
