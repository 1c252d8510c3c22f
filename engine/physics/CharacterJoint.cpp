/*
 * Records how the two bodies lie to each other at creation, and enters the joint in the
 * PhysicsWorld while it is enabled.
 */
#include "engine/physics/CharacterJoint.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace haunt {

void CharacterJoint::OnCreate() {
  // Without a connected body hasRest_ stays false and the rest pose keeps its initial values.
  if (connectedBody) TakeRestPose();
}

void CharacterJoint::TakeRestPose() {
  const Rigidbody* other = connectedBody.Get();
  if (!other) return;
  const Transform& a = transform();
  const Transform& b = other->transform();
  // Undoing the connected body's rotation puts the pose in its frame: unrotated at (0, 2, 0), with
  // this body at (0, 1, 0), restPosition_ is (0, -1, 0). Scale is not divided out, so the offset
  // stays in world units.
  const glm::quat inv = glm::inverse(b.rotation());
  restRotation_ = inv * a.rotation();
  restPosition_ = inv * (a.position() - b.position());
  hasRest_ = true;
}

void CharacterJoint::OnEnable() {
  world().GetSystem<PhysicsWorld>().Register(*this);
}

void CharacterJoint::OnDisable() {
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->Unregister(*this);
}

HAUNT_REGISTER(CharacterJoint) {
  t.Field("connectedBody", &CharacterJoint::connectedBody);
  t.Field("anchor", &CharacterJoint::anchor);
  t.Field("axis", &CharacterJoint::axis);
  t.Field("swingAxis", &CharacterJoint::swingAxis);
  t.Field("twistLimit", &CharacterJoint::twistLimit);
  t.Field("swingLimit1", &CharacterJoint::swingLimit1);
  t.Field("swingLimit2", &CharacterJoint::swingLimit2);
}

}  // namespace haunt
