#pragma once
#include <cmath>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSettings.h"

namespace haunt {

class Collider;
class Rigidbody;
class CharacterController;
class PositionConstraint;
class CharacterJoint;

struct RaycastHit {
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};  // of the surface hit, pointing back towards the ray
  float distance = 0.f;
  Collider* collider = nullptr;
};

// Whether queries see trigger colliders. They do not unless asked.
enum class QueryTriggers { Ignore, Collide };

// The world's physics: layers, bodies, colliders, triggers and queries.
// Reached through world.GetSystem<PhysicsWorld>(); settings come from
// <dataRoot>/Settings/Physics.json.
//
// FixedStep (called by the player loop once per fixed tick): moved transforms of
// colliders and kinematic bodies are taken over, the simulation advances one
// fixedDeltaTime (joints holding bodies together), dynamic bodies write their poses back, position
// constraints follow their sources, then trigger enter/stay/leave reports go out ordered by (first collider's
// creation order, second's), each pair to the first collider's object and then the second's. Queries see the
// poses of the last step, plus any collider enabled since (SyncTransforms takes every moved transform in at
// once).
class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  const PhysicsSettings& settings() const;
  void SetSettings(PhysicsSettings settings);
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  LayerMask GetMask(std::initializer_list<std::string_view> names) const;
  bool IgnoresLayers(int a, int b) const;
  void IgnoreLayerCollision(int a, int b, bool ignore = true);

  // The closest hit along the ray within maxDistance on the mask's layers.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = INFINITY, LayerMask mask = LayerMask::All(),
                                    QueryTriggers triggers = QueryTriggers::Ignore);
  // The closest hit on the segment from a to b.
  std::optional<RaycastHit> Linecast(const glm::vec3& a, const glm::vec3& b,
                                     LayerMask mask = LayerMask::All(),
                                     QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching or inside the sphere, in creation order, each once.
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                       LayerMask mask = LayerMask::All(),
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  bool CheckSphere(const glm::vec3& center, float radius, LayerMask mask = LayerMask::All(),
                   QueryTriggers triggers = QueryTriggers::Ignore);

  // Takes every moved transform and changed shape into the simulation now.
  void SyncTransforms();
  void FixedStep() override;

  // Counters for tests and benchmarks.
  size_t colliderCount() const;
  size_t triggerPairCount() const;  // overlapping pairs that report

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;
  friend class PositionConstraint;
  friend class CharacterJoint;
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);
  void Register(CharacterJoint& j);
  void Unregister(CharacterJoint& j);
  void AddConstraint(PositionConstraint& c);
  void RemoveConstraint(PositionConstraint& c);
  uint32_t MoveController(CharacterController& cc, const glm::vec3& motion);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace haunt
