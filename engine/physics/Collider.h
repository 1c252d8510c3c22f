#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace haunt {

class Rigidbody;
class CharacterController;
class PhysicsWorld;
struct ColliderProxy;

// What a collider's shape is, in its object's local space (before the object's scale).
struct ColliderShape {
  enum class Kind { Sphere, Box, Capsule, ConvexMesh };
  Kind kind = Kind::Sphere;
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};                             // box
  float radius = 0.5f;                             // sphere, capsule
  float height = 2.f;                              // capsule, end to end, along y
  const std::vector<glm::vec3>* points = nullptr;  // convex mesh
  // The physics sync compares every collider's shape at every step.
  bool operator==(const ColliderShape& o) const {
    if (kind != o.kind || center != o.center || size != o.size || radius != o.radius || height != o.height)
      return false;
    return (!points && !o.points) || SamePoints(o);
  }
  bool SamePoints(const ColliderShape& o) const;

  static ColliderShape Sphere(glm::vec3 center, float radius) {
    return {Kind::Sphere, center, glm::vec3(1.f), radius};
  }
  static ColliderShape Box(glm::vec3 center, glm::vec3 size) { return {Kind::Box, center, size}; }
  static ColliderShape Capsule(glm::vec3 center, float radius, float height) {
    return {Kind::Capsule, center, glm::vec3(1.f), radius, height};
  }
  static ColliderShape ConvexMesh(const std::vector<glm::vec3>& points) {
    ColliderShape s{Kind::ConvexMesh};
    s.points = &points;
    return s;
  }
};

// Base of every collider. A solid collider on an object that has a Rigidbody (on
// itself or the nearest parent) moves with that body; otherwise it is static and
// follows its transform at each physics step. A trigger never blocks anything and
// reports OnTriggerEnter/Stay/Leave to the components of both objects.
// Shape fields may be changed at any time; the change applies at the next step.
class Collider : public Component {
  HAUNT_TYPE(Collider, Component)
 public:
  bool isTrigger = false;

  virtual ColliderShape shape() const = 0;
  // The enabled Rigidbody this collider moves with (own object or nearest parent), or null.
  Rigidbody* attachedRigidbody() const;
  // Enter, stay and leave reports and overlap results follow this order.
  uint64_t creationOrder() const { return order_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  ColliderProxy* proxy_ = nullptr;
  uint64_t order_ = 0;
};

class SphereCollider : public Collider {
  HAUNT_TYPE(SphereCollider, Collider)
 public:
  glm::vec3 center{0.f};
  float radius = 0.5f;
  ColliderShape shape() const override;
};

class BoxCollider : public Collider {
  HAUNT_TYPE(BoxCollider, Collider)
 public:
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
  ColliderShape shape() const override;
};

// Upright capsule (along the object's y axis); height is end to end, at least 2 × radius.
class CapsuleCollider : public Collider {
  HAUNT_TYPE(CapsuleCollider, Collider)
 public:
  glm::vec3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  ColliderShape shape() const override;
};

// The convex hull of the given points (object space). Fewer than four points give no shape.
class ConvexMeshCollider : public Collider {
  HAUNT_TYPE(ConvexMeshCollider, Collider)
 public:
  std::vector<glm::vec3> points;
  ColliderShape shape() const override;
};

}  // namespace haunt
