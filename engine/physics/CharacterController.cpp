/*
 * Describes the character as a capsule and passes its motion to the PhysicsWorld, which does the
 * moving.
 */
#include "engine/physics/CharacterController.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace haunt {

// Built from the fields at each call, so a changed radius, height or center shows in the next
// shape asked for.
ColliderShape CharacterController::shape() const {
  return ColliderShape::Capsule(center, radius, height);
}

uint32_t CharacterController::Move(const glm::vec3& motion) {
  return world().GetSystem<PhysicsWorld>().MoveController(*this, motion);
}

HAUNT_REGISTER(CharacterController) {
  t.Field("radius", &CharacterController::radius);
  t.Field("height", &CharacterController::height);
  t.Field("center", &CharacterController::center);
  t.Field("skinWidth", &CharacterController::skinWidth);
  t.Field("slopeLimit", &CharacterController::slopeLimit);
  t.Field("stepOffset", &CharacterController::stepOffset);
}

}  // namespace haunt
