#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/Component.h"

namespace haunt {

struct BodyProxy;
class PhysicsWorld;

enum class ForceMode {
  Force,           // mass-dependent, spread over one physics step (the default)
  Acceleration,    // mass-independent, over one step
  Impulse,         // mass-dependent, at once
  VelocityChange,  // mass-independent, at once
};

enum class CollisionDetection { Discrete, Continuous };

// A body moved by the physics step. Its colliders are those on its object and on
// children that have no body of their own. A kinematic body is moved only by its
// transform or MovePosition/MoveRotation and pushes dynamic bodies out of its way.
// Forces and velocity changes are applied at the next physics step.
class Rigidbody : public Component {
  HAUNT_TYPE(Rigidbody, Component)
 public:
  float mass = 1.f;
  bool isKinematic = false;
  bool useGravity = true;
  float drag = 0.f;
  float angularDrag = 0.05f;
  float maxAngularVelocity = 7.f;  // radians per second
  // A body falls asleep after resting below both speeds for two seconds (metres and radians per
  // second). Thin jointed limbs jitter in their joints and need a higher angular one.
  float sleepVelocity = 0.8f;
  float sleepAngularVelocity = 1.f;
  CollisionDetection collisionDetection = CollisionDetection::Discrete;

  glm::vec3 velocity() const { return velocity_; }
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const { return angularVelocity_; }  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& w);

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  bool IsSleeping() const { return sleeping_; }
  void WakeUp();
  void Sleep();

  // For kinematic bodies: the pose to reach at the next physics step (sweeping what it meets).
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& r);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  BodyProxy* proxy_ = nullptr;
  glm::vec3 velocity_{0.f};
  glm::vec3 angularVelocity_{0.f};
  bool velocityDirty_ = false;
  bool angularDirty_ = false;
  // Something below waits for the next step: a sleeping body left alone is skipped without reading it.
  bool inputPending_ = false;
  glm::vec3 force_{0.f};   // world force for the next step
  glm::vec3 torque_{0.f};  // world torque for the next step
  glm::vec3 accel_{0.f};   // mass-independent acceleration for the next step
  glm::vec3 angularAccel_{0.f};
  glm::vec3 impulse_{0.f};         // applied at once (divided by mass)
  glm::vec3 angularImpulse_{0.f};  // applied at once (through inertia)
  glm::vec3 deltaV_{0.f};          // mass-independent change of velocity
  glm::vec3 deltaW_{0.f};
  bool sleeping_ = false;
  int sleepRequest_ = 0;  // +1 wake, -1 sleep
  std::optional<glm::vec3> targetPosition_;
  std::optional<glm::quat> targetRotation_;
};

}  // namespace haunt
