/*
 * Shoves the Rigidbody found on this object or above it away from the ghost when a collider enters
 * the trigger sphere. ShoveFrom works out the force and torque; OnTriggerEnter applies them, at
 * most once per _culldown.
 */
#include "game/ghost/FurnitureTrigger.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/ghost/PlayerInstance.h"

namespace haunt {

HAUNT_REGISTER(FurnitureTrigger) {
  t.Field("_ghostForce", &FurnitureTrigger::_ghostForce);
  t.Field("_littleJump", &FurnitureTrigger::_littleJump);
  t.Field("_torque", &FurnitureTrigger::_torque);
  t.Field("_culldown", &FurnitureTrigger::_culldown);
}

void FurnitureTrigger::OnCreate() {
  if (auto* sphere = GetComponent<SphereCollider>())
    sphere->isTrigger = true;
  else
    world().log().Warning("FurnitureTrigger on " + gameObject().name() +
                          " needs a SphereCollider on the same object");
  _rigidbody = Ref<Rigidbody>(gameObject().GetComponentInParent<Rigidbody>(true));
}

FurnitureTrigger::Shove FurnitureTrigger::ShoveFrom(glm::vec3 ghost) const {
  // Only the level direction counts. From a ghost at the origin to an object at (3, 1, 4), d
  // becomes (0.6, 0, 0.8), so the default force is (60, 20, 80) and the torque (8, 0, -6).
  glm::vec3 d = transform().position() - ghost;
  d.y = 0.f;
  // A ghost straight above or below gives no direction; normalizing zero would yield NaN, so only
  // the upward part remains.
  d = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0.f);
  const glm::vec3 up(0, 1, 0);
  glm::vec3 a = glm::cross(up, d);
  a = glm::length(a) > 1e-6f ? glm::normalize(a) : glm::vec3(0.f);
  return {d * float(_ghostForce) + up * float(_littleJump), a * float(_torque)};
}

void FurnitureTrigger::OnTriggerEnter(Collider&) {
  const float now = float(world().time().time);
  if (now < _lastTriggerTime + _culldown) return;
  _lastTriggerTime = now;
  PlayerInstance* ghost = PlayerInstance::Instance();
  Rigidbody* body = _rigidbody.Get();
  if (!ghost || !body) return;
  const Shove s = ShoveFrom(ghost->transform().position());
  body->AddForce(s.force);
  body->AddTorque(s.torque);
}

}  // namespace haunt
