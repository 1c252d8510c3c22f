#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace haunt {

enum CollisionFlags : uint32_t {
  kCollidedNone = 0,
  kCollidedSides = 1u << 0,
  kCollidedAbove = 1u << 1,
  kCollidedBelow = 1u << 2,
};

// An upright capsule moved only by Move: it slides along what it meets instead of
// passing through, keeps skinWidth away from surfaces, climbs steps up to
// stepOffset while grounded and treats slopes steeper than slopeLimit as walls.
// It blocks dynamic bodies and other controllers, and counts as a body for triggers.
// Gravity is the caller's business.
class CharacterController : public Collider {
  HAUNT_TYPE(CharacterController, Collider)
 public:
  float radius = 0.5f;
  float height = 2.f;
  glm::vec3 center{0.f};
  float skinWidth = 0.08f;
  float slopeLimit = 45.f;  // degrees
  float stepOffset = 0.3f;

  ColliderShape shape() const override;

  // Moves by `motion` (world units) now; returns what was hit on the way.
  uint32_t Move(const glm::vec3& motion);
  bool isGrounded() const { return grounded_; }
  // The last Move's actual displacement divided by the frame's time step.
  glm::vec3 velocity() const { return velocity_; }
  uint32_t collisionFlags() const { return flags_; }

 private:
  friend class PhysicsWorld;
  bool grounded_ = false;
  glm::vec3 velocity_{0.f};
  uint32_t flags_ = kCollidedNone;
};

}  // namespace haunt
