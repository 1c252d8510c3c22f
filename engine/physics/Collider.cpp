/*
 * Reports colliders to PhysicsWorld as they are enabled and disabled, and turns each type's
 * current fields into a ColliderShape by value, so a changed field shows up at the next shape()
 * call.
 */
#include "engine/physics/Collider.h"

#include <nlohmann/json.hpp>
#include "engine/core/GameObject.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace haunt {

// A null list equals only another null one; otherwise points compare by value and in order, so the
// same points reordered count as a change.
bool ColliderShape::SamePoints(const ColliderShape& o) const {
  if (!points || !o.points) return points == o.points;
  return *points == *o.points;
}

Rigidbody* Collider::attachedRigidbody() const {
  // The walk starts at this object, so its own body wins over a parent's; a disabled body is
  // passed over and the search goes on upwards.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  world().GetSystem<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
  if (auto* pw = world().FindSystem<PhysicsWorld>()) pw->Unregister(*this);
}

ColliderShape SphereCollider::shape() const {
  return ColliderShape::Sphere(center, radius);
}
ColliderShape BoxCollider::shape() const {
  return ColliderShape::Box(center, size);
}
ColliderShape CapsuleCollider::shape() const {
  return ColliderShape::Capsule(center, radius, height);
}
ColliderShape ConvexMeshCollider::shape() const {
  // The shape points at this component's vector instead of copying it, so it must not outlive the
  // collider, and later edits show through it.
  return ColliderShape::ConvexMesh(points);
}

HAUNT_REGISTER(Collider) {
  t.Field("isTrigger", &Collider::isTrigger);
}

HAUNT_REGISTER(SphereCollider) {
  t.Field("center", &SphereCollider::center);
  t.Field("radius", &SphereCollider::radius);
}

HAUNT_REGISTER(BoxCollider) {
  t.Field("center", &BoxCollider::center);
  t.Field("size", &BoxCollider::size);
}

HAUNT_REGISTER(CapsuleCollider) {
  t.Field("center", &CapsuleCollider::center);
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
}

HAUNT_REGISTER(ConvexMeshCollider) {
  t.Field("points", &ConvexMeshCollider::points);
}

}  // namespace haunt
