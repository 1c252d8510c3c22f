/*
 * Writes one object's world position as another's plus an offset and leaves rotation alone.
 * Enabling adds the component to PhysicsWorld even while constraintActive is off, because Apply
 * makes that test on every call.
 */
#include "engine/physics/PositionConstraint.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace haunt {

void PositionConstraint::SetConstraintActive(bool on) {
  // Tested before constraintActive changes, so a repeated call with true keeps the old offset.
  // Object at x=5, source at x=2: the offset becomes 3 and Apply writes 5 again.
  if (on && !constraintActive && keepOffsetOnActivate && source)
    translationOffset = transform().position() - source->transform().position();
  constraintActive = on;
  if (on) Apply();
}

void PositionConstraint::Apply() {
  if (!constraintActive || !source || !isActiveAndEnabled()) return;
  transform().SetPosition(source->transform().position() + translationOffset);
}

// Takes the offset for a constraint that starts switched on, which never passes through
// SetConstraintActive's off-to-on step.
void PositionConstraint::OnCreate() {
  if (constraintActive && keepOffsetOnActivate && source)
    translationOffset = transform().position() - source->transform().position();
}

void PositionConstraint::OnEnable() {
  world().GetSystem<PhysicsWorld>().AddConstraint(*this);
}

void PositionConstraint::OnDisable() {
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->RemoveConstraint(*this);
}

void PositionConstraint::OnLateUpdate() {
  Apply();
}

HAUNT_REGISTER(PositionConstraint) {
  t.Field("source", &PositionConstraint::source);
  t.Field("translationOffset", &PositionConstraint::translationOffset);
  t.Field("keepOffsetOnActivate", &PositionConstraint::keepOffsetOnActivate);
  t.Field("constraintActive", &PositionConstraint::constraintActive);
}

}  // namespace haunt
