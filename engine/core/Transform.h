#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace haunt {

class CoreKey;
class GameObject;

// Position, rotation and scale of a game object, and its place in the hierarchy.
// Y is up and +Z is forward. World values are derived from the parent chain on read.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Invalidate();
  }
  void SetLocalRotation(const glm::quat& r) {
    localRotation_ = r;
    Invalidate();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Invalidate();
  }

  // Physics and rendering read these for every object every step, so the world values are kept until
  // this transform or one above it changes. They are computed exactly as the walk up the parents would.
  glm::vec3 position() const { return Cached().position; }
  glm::quat rotation() const { return Cached().rotation; }
  glm::vec3 lossyScale() const { return Cached().scale; }
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 eulerAngles() const;  // degrees
  void SetEulerAngles(const glm::vec3& degrees);
  void LookAt(const glm::vec3& worldPoint, const glm::vec3& up = {0, 1, 0});
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
  }
  glm::mat4 localToWorld() const;

  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* child(size_t i) const { return children_[i]; }
  Transform& root();
  // A child by name, or a path of names joined with '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;
  int siblingIndex() const;

  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
  void SetParent(Transform* parent, bool worldPositionStays = true);

  // Teardown (engine/core): leaves the parent's children without moving, notifying or re-parenting.
  void DetachFromParent(const CoreKey&);

 private:
  struct WorldPose {
    glm::vec3 position{0.f};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1.f};
  };
  const WorldPose& Cached() const {
    if (!cached_) Recompute();
    return world_;
  }
  void Recompute() const;
  // Drops the world values here and below. A cached transform's parents are cached too, so a
  // transform that is not cached has nothing cached below it.
  void Invalidate() {
    if (cached_) InvalidateTree();
  }
  void InvalidateTree();

  GameObject& owner_;
  Transform* parent_ = nullptr;
  mutable WorldPose world_;
  mutable bool cached_ = false;
  std::vector<Transform*> children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
};

// The rotation whose forward (+Z) looks along `forward`, with `up` as the hint.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
// Euler angles (degrees) in the order used by data files: Z, then X, then Y.
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);
// Rotates `from` towards `to` by at most maxDegrees.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
float AngleBetween(const glm::quat& a, const glm::quat& b);  // degrees
float AngleBetween(const glm::vec3& a, const glm::vec3& b);  // degrees, 0..180
float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis);

}  // namespace haunt
