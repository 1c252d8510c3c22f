/*
 * Stores local pose values and derives world values from the parent chain, caching them until
 * something above changes. World setters convert into the parent's space and store the local
 * result, so the local values remain the single source. Changes to a pose or parent must
 * invalidate the cache, which also clears cached descendants. The free functions at the end supply
 * the rotation and angle math, in degrees.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace haunt {

void Transform::Recompute() const {
  if (parent_) {
    // Caching the parent first upholds the rule Invalidate relies on: a cached transform has
    // cached ancestors.
    const WorldPose& up = parent_->Cached();
    world_.position = parent_->TransformPoint(localPosition_);
    world_.rotation = up.rotation * localRotation_;
    world_.scale = up.scale * localScale_;
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
  }
  cached_ = true;
}

void Transform::InvalidateTree() {
  cached_ = false;
  // Recursion stops at a child that is not cached, as nothing below it can be.
  for (Transform* c : children_) c->Invalidate();
}

void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Invalidate();
}

void Transform::SetRotation(const glm::quat& r) {
  // Normalizing keeps rounding errors from building up over repeated sets.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * r) : r;
  Invalidate();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  SetPosition(p);
  SetRotation(r);
}

glm::vec3 Transform::eulerAngles() const {
  return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& d) {
  SetRotation(EulerToQuat(d));
}

void Transform::LookAt(const glm::vec3& p, const glm::vec3& up) {
  glm::vec3 d = p - position();
  // A target at this position gives no direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(LookRotation(d, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  // Scale applies first, then rotation, then translation; InverseTransformPoint undoes them in
  // reverse.
  glm::vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  glm::vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  glm::vec3 s = localScale_;
  // An axis scaled to zero cannot be inverted and yields 0 instead of infinity. With scale 2 and
  // position 10 on an axis, world 14 gives local (14 - 10) / 2 = 2.
  auto safe = [](float v) { return std::abs(v) < 1e-12f ? 0.0f : 1.0f / v; };
  return glm::vec3(safe(s.x), safe(s.y), safe(s.z)) * (glm::inverse(localRotation_) * (p - localPosition_));
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = glm::mat4_cast(rotation());
  glm::vec3 s = lossyScale();
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(position(), 1.0f);
  return m;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// An empty path returns this transform. Each part must match a direct child's full name, and the
// first match in sibling order is followed without backtracking.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    auto part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (auto* c : t->children_)
      if (c->owner_.name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  auto& c = parent_->children_;
  return int(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::DetachFromParent(const CoreKey&) {
  if (parent_) std::erase(parent_->children_, this);
  parent_ = nullptr;
  Invalidate();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the transform itself, so this also rejects making it its own parent.
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The world pose must be read before the parent changes, or it would come from the new chain.
  glm::vec3 p = position();
  glm::quat r = rotation();
  glm::vec3 s = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Invalidate();
  if (worldPositionStays) {
    SetPosition(p);
    SetRotation(r);
    glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
    // World scale 6 under a parent of scale 2 gives local 3; a near-zero parent axis keeps the
    // world value to avoid dividing by zero.
    localScale_ = glm::vec3(div(s.x, ps.x), div(s.y, ps.y), div(s.z, ps.z));
    Invalidate();
  }
  // Comes last, so the owner sees the new parent and final pose.
  owner_.OnParentChanged();
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& upHint) {
  float len = glm::length(forward);
  if (len < 1e-9f) return glm::quat(1, 0, 0, 0);
  glm::vec3 f = forward / len;
  glm::vec3 up = upHint;
  // A hint nearly parallel to forward would give a cross product near zero. World Y replaces it,
  // or Z when forward itself is close to vertical.
  if (std::abs(glm::dot(glm::normalize(up), f)) > 0.9999f)
    up = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  glm::vec3 r = glm::normalize(glm::cross(up, f));
  glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

glm::quat EulerToQuat(const glm::vec3& e) {
  return glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
         glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // Inverse of EulerToQuat (Y * X * Z).
  glm::mat3 m = glm::mat3_cast(q);
  // glm indexes column first, so this is column 2, row 1, which holds minus the sine of the X
  // angle.
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Near 90 degrees of pitch, Y and Z turn about the same axis, so the whole turn goes to Y and
    // Z is 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float d) {
    // Brings angles into 0 to 360: -90 becomes 270.
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

float AngleBetween(const glm::quat& a, const glm::quat& b) {
  // q and -q are the same rotation, hence abs; min keeps rounding from pushing acos out of its
  // domain.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  float angle = AngleBetween(from, to);
  if (angle <= 1e-4f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3; a limit beyond the angle stops at the
  // target.
  float t = std::min(1.0f, maxDegrees / angle);
  return glm::normalize(glm::slerp(from, to, t));
}

float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
  float den = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  // A zero-length vector has no direction, so the angle is reported as 0.
  if (den < 1e-15f) return 0.0f;
  return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / den, -1.0f, 1.0f)));
}

float SignedAngle(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis) {
  float a = AngleBetween(from, to);
  float s = glm::dot(axis, glm::cross(from, to));
  // The sign follows the right-hand rule about axis. Opposite vectors have a zero cross product
  // and give +180.
  return s < 0 ? -a : a;
}

}  // namespace haunt
