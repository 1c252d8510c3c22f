/*
 * Gathers what callers ask of a body between physics steps into fields that PhysicsWorld, a friend
 * class, can read. Velocity setters overwrite, forces and torques add up per mode, and move
 * targets keep the last pose given. Each of these requests raises inputPending_, without which a
 * sleeping body would be skipped unread.
 */
#include "engine/physics/Rigidbody.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace haunt {

void Rigidbody::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  velocityDirty_ = inputPending_ = true;
  // Zero requests no wake, so repeatedly stopping a resting body does not disturb its sleep.
  if (v != glm::vec3(0)) WakeUp();
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  angularDirty_ = inputPending_ = true;
  if (w != glm::vec3(0)) WakeUp();
}

// Modes have separate sums because mass and step time enter each differently: impulses of 2 and 3
// along one axis leave 5 in impulse_. Neither sleeping_ nor sleepRequest_ changes here.
void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
  inputPending_ = true;
  switch (mode) {
    case ForceMode::Force:
      force_ += f;
      break;
    case ForceMode::Acceleration:
      accel_ += f;
      break;
    case ForceMode::Impulse:
      impulse_ += f;
      break;
    case ForceMode::VelocityChange:
      deltaV_ += f;
      break;
  }
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
  inputPending_ = true;
  switch (mode) {
    case ForceMode::Force:
      torque_ += t;
      break;
    case ForceMode::Acceleration:
      angularAccel_ += t;
      break;
    case ForceMode::Impulse:
      angularImpulse_ += t;
      break;
    case ForceMode::VelocityChange:
      deltaW_ += t;
      break;
  }
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  // One slot holds both requests, so the later call wins: Sleep then WakeUp leaves +1.
  sleepRequest_ = 1;
  inputPending_ = true;
}

void Rigidbody::Sleep() {
  sleeping_ = true;
  // The getters report zero at once, before any step runs.
  velocity_ = angularVelocity_ = glm::vec3(0);
  sleepRequest_ = -1;
  inputPending_ = true;
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  targetPosition_ = p;
  inputPending_ = true;
}
void Rigidbody::MoveRotation(const glm::quat& r) {
  targetRotation_ = r;
  inputPending_ = true;
}

void Rigidbody::OnEnable() {
  world().GetSystem<PhysicsWorld>().Register(*this);
}

void Rigidbody::OnDisable() {
  // The system may be absent here, leaving nothing to unregister from.
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->Unregister(*this);
}

// The numbers must match the enumerators' declaration order.
HAUNT_ENUM(ForceMode, {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}});
HAUNT_ENUM(CollisionDetection, {{"Discrete", 0}, {"Continuous", 1}});

// Only settings are registered; velocities and pending input are not.
HAUNT_REGISTER(Rigidbody) {
  t.Field("mass", &Rigidbody::mass);
  t.Field("isKinematic", &Rigidbody::isKinematic);
  t.Field("useGravity", &Rigidbody::useGravity);
  t.Field("drag", &Rigidbody::drag);
  t.Field("angularDrag", &Rigidbody::angularDrag);
  t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
  t.Field("sleepVelocity", &Rigidbody::sleepVelocity);
  t.Field("sleepAngularVelocity", &Rigidbody::sleepAngularVelocity);
  t.Field("collisionDetection", &Rigidbody::collisionDetection);
}

}  // namespace haunt
