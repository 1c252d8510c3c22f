#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/PostProcessProfile.h"

namespace haunt {

class BoxCollider;
class SphereCollider;

enum class VolumeShape : int32_t { BOX = 0, SPHERE = 1 };

// A box or sphere inside which the camera's image effects change. While a collider whose object
// carries a PostProcessVolumeReceiver stays in it, every physics step hands the receiver this
// volume and its strength there: 1 inside the inner region, falling linearly to 0 at the outer
// boundary. Leaving gives the camera its own settings back. The object carries a sphere and a
// box collider; the shape picks which one is on.
class PostProcessVolume : public Component {
  HAUNT_TYPE(PostProcessVolume, Component)
 public:
  VolumeShape ShapeOfVolume = VolumeShape::BOX;
  float OuterSphereRadius = 1.f;
  float InnerSphereRadius = 0.f;
  glm::vec3 OuterBoxSize{1.f};
  float OuterBoxSizeMultiplier = 1.f;
  glm::vec3 InnerBoxSize{0.f};
  float InnerBoxSizeMultiplier = 1.f;
  // The look inside the volume (the thirteen groups, each a switch and its settings).
  PostProcessProfile profile;
  PostProcessProfile _ResetProfile;
  bool hasResetProfile = false;

  // The strength at a world position, 0..1.
  float GradientPercentage(const glm::vec3& position) const;
  // Design-time command: every group's switch and settings from _ResetProfile.
  void ResetValues();
  // Design-time validation: sizes clamped and handed to the colliders.
  void Validate();

 protected:
  void OnCreate() override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

 private:
  void FindColliders();
  void ApplyShape();
  Ref<SphereCollider> _sphereCollider;
  Ref<BoxCollider> _boxCollider;
  glm::vec3 _outerBoxSize{1.f}, _innerBoxSize{0.f};
  float _outerBoxSizeMultiplier = 1.f, _innerBoxSizeMultiplier = 1.f;
  bool _hasJustStarted = true;
};

}  // namespace haunt
