#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace haunt {

// Keeps its object's world position at the source's position plus translationOffset
// while constraintActive is on: right after each physics step (so triggers see the
// followed pose) and again in late update (after animation and movement).
// With keepOffsetOnActivate the offset is recomputed each time the constraint is
// switched on, so the object stays where it is relative to the source.
class PositionConstraint : public Component {
  HAUNT_TYPE(PositionConstraint, Component)
 public:
  Ref<GameObject> source;
  glm::vec3 translationOffset{0.f};
  bool keepOffsetOnActivate = false;
  bool constraintActive = true;

  // Switches the constraint; switching on takes the offset (keepOffsetOnActivate) and snaps.
  void SetConstraintActive(bool on);
  // Moves the object to the source now (does nothing while off or without a source).
  void Apply();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;
};

}  // namespace haunt
