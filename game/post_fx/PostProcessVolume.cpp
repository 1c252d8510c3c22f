/*
 * Turns a receiver's position inside a box or sphere trigger into a blend strength and hands it
 * over. OnCreate makes sure both colliders exist, gives them the outer sizes and enables the one
 * for the chosen shape. After that OnTriggerStay passes the result of GradientPercentage to the
 * receiver, and OnTriggerLeave tells it to reset. Validate repeats the collider setup after
 * clamping the sizes and applying changed multipliers.
 */
#include "game/post_fx/PostProcessVolume.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/post_fx/PostProcessVolumeReceiver.h"

namespace haunt {

HAUNT_ENUM(VolumeShape, {{"BOX", 0}, {"SPHERE", 1}});

HAUNT_REGISTER(PostProcessVolume) {
  t.Field("ShapeOfVolume", &PostProcessVolume::ShapeOfVolume);
  t.Field("OuterSphereRadius", &PostProcessVolume::OuterSphereRadius);
  t.Field("InnerSphereRadius", &PostProcessVolume::InnerSphereRadius);
  t.Field("OuterBoxSize", &PostProcessVolume::OuterBoxSize);
  t.Field("OuterBoxSizeMultiplier", &PostProcessVolume::OuterBoxSizeMultiplier);
  t.Field("InnerBoxSize", &PostProcessVolume::InnerBoxSize);
  t.Field("InnerBoxSizeMultiplier", &PostProcessVolume::InnerBoxSizeMultiplier);
  t.Field("profile", &PostProcessVolume::profile);
  t.Field("_ResetProfile", &PostProcessVolume::_ResetProfile);
  t.Field("hasResetProfile", &PostProcessVolume::hasResetProfile);
}

namespace {
float Clamp01(float v) {
  return std::clamp(v, 0.f, 1.f);
}
}  // namespace

void PostProcessVolume::FindColliders() {
  if (!_sphereCollider) _sphereCollider = Ref<SphereCollider>(GetComponent<SphereCollider>());
  if (!_boxCollider) _boxCollider = Ref<BoxCollider>(GetComponent<BoxCollider>());
  // Added only when the lookups above found none, so repeated calls do not pile up colliders.
  // Callers rely on both being there and use them without a check.
  if (!_sphereCollider) _sphereCollider = Ref<SphereCollider>(gameObject().AddComponent<SphereCollider>());
  if (!_boxCollider) _boxCollider = Ref<BoxCollider>(gameObject().AddComponent<BoxCollider>());
  _sphereCollider->isTrigger = true;
  _boxCollider->isTrigger = true;
}

void PostProcessVolume::ApplyShape() {
  _boxCollider->SetEnabled(ShapeOfVolume == VolumeShape::BOX);
  _sphereCollider->SetEnabled(ShapeOfVolume == VolumeShape::SPHERE);
}

void PostProcessVolume::OnCreate() {
  FindColliders();
  // GradientPercentage takes position and rotation into account but not scale, so the local scale
  // is held at 1.
  transform().SetLocalScale(glm::vec3(1));
  // The sizes are the volume's: the colliders take them (the data may leave the colliders at defaults).
  _sphereCollider->radius = OuterSphereRadius;
  _boxCollider->size = OuterBoxSize;
  ApplyShape();
}

float PostProcessVolume::GradientPercentage(const glm::vec3& position) const {
  const glm::vec3 offset = transform().position() - position;
  switch (ShapeOfVolume) {
    case VolumeShape::SPHERE: {
      const float outer = _sphereCollider ? _sphereCollider->radius : OuterSphereRadius;
      // With outer radius 4 and inner 2, a distance of 3 gives 1 - (3 - 2) / (4 - 2) = 0.5. Nearer
      // than 2 clamps to 1, farther than 4 to 0.
      return Clamp01(1 - (glm::length(offset) - InnerSphereRadius) / (outer - InnerSphereRadius));
    }
    case VolumeShape::BOX: {
      // Brings the offset into the box's own axes. It points from the position to the centre, but
      // the loop uses absolute values, so the direction does not matter.
      const glm::vec3 local = glm::inverse(transform().rotation()) * offset;
      const glm::vec3 outer = _boxCollider ? _boxCollider->size : OuterBoxSize;
      // The axis farthest out decides. With outer size 4 and inner 2 on each axis, a local offset
      // of (1.5, 0, 0) gives t = (1.5 - 1) / 1 = 0.5, so the strength is 0.5.
      float t = 0;
      for (int i = 0; i < 3; ++i)
        t = std::max(t, Clamp01((std::abs(local[i]) - InnerBoxSize[i] * 0.5f) /
                                ((outer[i] - InnerBoxSize[i]) * 0.5f)));
      return Clamp01(1 - t);
    }
  }
  return 0;
}

void PostProcessVolume::OnTriggerStay(Collider& other) {
  auto* receiver = other.gameObject().GetComponent<PostProcessVolumeReceiver>();
  if (!receiver) return;
  auto* self = gameObject().GetComponent<PostProcessVolume>();
  receiver->SetValues(*self, GradientPercentage(other.transform().position()));
}

void PostProcessVolume::OnTriggerLeave(Collider& other) {
  if (auto* receiver = other.gameObject().GetComponent<PostProcessVolumeReceiver>()) receiver->ResetValues();
}

void PostProcessVolume::ResetValues() {
  if (!hasResetProfile) {
    world().log().Error("No ProfileEntered");
    return;
  }
  profile = _ResetProfile;
}

void PostProcessVolume::Validate() {
  // The first run works out the sizes before multiplication. A size of 6 with multiplier 2 gives a
  // base of 3, so the multiplier branch below arrives at 6 again instead of scaling it twice.
  if (_hasJustStarted) {
    _outerBoxSize = OuterBoxSize / OuterBoxSizeMultiplier;
    _innerBoxSize = InnerBoxSize / InnerBoxSizeMultiplier;
    _hasJustStarted = false;
  }
  transform().SetLocalScale(glm::vec3(1));
  FindColliders();
  OuterSphereRadius = std::max(0.f, OuterSphereRadius);
  _sphereCollider->radius = OuterSphereRadius;
  // Follows the outer radius, whose clamped value is the upper limit here.
  InnerSphereRadius = std::clamp(InnerSphereRadius, 0.f, _sphereCollider->radius);
  // Runs only when the multiplier changed: with base 3, going from 2 to 3 takes the size from 6 to
  // 9. Otherwise a directly edited size stands.
  if (OuterBoxSizeMultiplier != _outerBoxSizeMultiplier) {
    OuterBoxSizeMultiplier = std::max(0.01f, OuterBoxSizeMultiplier);
    _outerBoxSizeMultiplier = OuterBoxSizeMultiplier;
    OuterBoxSize = _outerBoxSize * OuterBoxSizeMultiplier;
  }
  OuterBoxSize = glm::max(OuterBoxSize, glm::vec3(0));
  // Takes the base from the final size, so a direct edit carries over into the next multiplier
  // change.
  _outerBoxSize = OuterBoxSize / OuterBoxSizeMultiplier;
  _boxCollider->size = OuterBoxSize;
  if (InnerBoxSizeMultiplier != _innerBoxSizeMultiplier) {
    InnerBoxSizeMultiplier = std::max(0.01f, InnerBoxSizeMultiplier);
    _innerBoxSizeMultiplier = InnerBoxSizeMultiplier;
    InnerBoxSize = _innerBoxSize * InnerBoxSizeMultiplier;
  }
  // Limits the inner box on each axis to the outer one, so the collider must have its new size
  // first.
  InnerBoxSize = glm::clamp(InnerBoxSize, glm::vec3(0), _boxCollider->size);
  _innerBoxSize = InnerBoxSize / InnerBoxSizeMultiplier;
  ApplyShape();
}

}  // namespace haunt
